// The cutscene player over a large event table: its start (collecting the place's rows through the
// table's per-key index, the first black layer, the first row) and one step moved on by a tap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameTimes.h"
#include "events/cutscene/EventScript.h"
#include "platform/Engine.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

constexpr int OTHER_KEYS = 9995;
constexpr int OTHER_STEPS = 10;
constexpr int CUTSCENE_ROWS = 50;  // with the others, 100,000 rows

// The rooms fixture with the cutscene overlay, its event table 100,000 rows in shuffled order: the
// opening's 50 rows among 99,950 of other keys. Entered at the opening, as the game enters it.
struct CutsceneWorld {
    testing_support::TempDir content;
    std::unique_ptr<platform::Engine> engine;

    CutsceneWorld() {
        const fs::path source = SORELUME_SOURCE_DIR;
        fs::copy(source / "tests/fixtures/rooms", content.Path(), fs::copy_options::recursive);
        fs::copy(source / "tests/fixtures/cutscenes", content.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::vector<nlohmann::json> rows;
        for (int k = 0; k < OTHER_KEYS; ++k)
            for (int s = 1; s <= OTHER_STEPS; ++s)
                rows.push_back({{"event_key", "EVENT_" + std::to_string(k)}, {"no", s}, {"event_content", "SET_FLG"},
                                {"content", "FLG_A"}, {"other", ""}});
        for (int s = 1; s <= CUTSCENE_ROWS; ++s)
            rows.push_back({{"event_key", "OP"}, {"no", s}, {"event_content", "TEXT"},
                            {"content", "line " + std::to_string(s)}, {"other", ""}});
        std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
        content.Write("Xml/Data/EventData.json", nlohmann::json{{"list", rows}}.dump());
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        testing_support::SetUpGameEngine(*engine, std::shared_ptr<platform::PreferencesStore>(
                                                      platform::MakeMemoryPreferences()));
        engine->LoadSceneNow("test");
        engine->Step(1.0 / 60);
        GameData::GetInstance()->SetSceneString("SCENE_OP");
        GlobalObject::LoadLevelWithString(*engine, "test", "game");
        engine->Step(1.0 / 60);
        engine->Step(1.0 / 60);
        if (!Player() || !Player()->Begun()) throw std::runtime_error("cutscene bench: the opening did not start");
    }

    EventScript* Player() const {
        platform::SceneObject* root = engine->Find("FullImgCanvas/Cutscene");
        return root ? root->GetComponent<EventScript>() : nullptr;
    }
    // The black layers of the starts measured go with a frame, outside the timing.
    void Settle() {
        engine->ForEachObject([&](platform::SceneObject& o) {
            if (o.Name() == "BLACK" && !o.IsDestroying()) engine->Destroy(o);
        });
        engine->Step(1.0 / 60);
    }
};

CutsceneWorld& World() {
    static CutsceneWorld world;
    return world;
}

// Start-up: the place's 50 rows collected (each logged) from the 100,000, the first black layer,
// the first row shown.
void BM_CutsceneStart(benchmark::State& state) {
    CutsceneWorld& w = World();
    EventScript* player = w.Player();
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(bench_support::Micros([&] { player->Start(); }));
        benchmark::DoNotOptimize(player->event_dic.size());
        state.PauseTiming();
        w.Settle();
        state.ResumeTiming();
    }
    if (player->event_dic.size() != CUTSCENE_ROWS) state.SkipWithError("the opening did not collect its rows");
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_CutsceneStart)->Iterations(300);

// A tap on a text: the next row found and shown.
void BM_CutsceneStep(benchmark::State& state) {
    CutsceneWorld& w = World();
    EventScript* player = w.Player();
    player->Start();
    std::vector<double> micros;
    for (auto _ : state) {
        if (player->event_context_no >= CUTSCENE_ROWS) {
            state.PauseTiming();
            player->Start();
            w.Settle();
            state.ResumeTiming();
        }
        micros.push_back(bench_support::Micros([&] { player->NextEvent(); }));
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_CutsceneStep)->Iterations(5000);

}  // namespace
