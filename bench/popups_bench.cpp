// The popups over their test fixture: opening the inventory and the hint list with many entries (the
// frame a player would feel on the button), and one drag step of a long scrolled list with the
// hit-test of a tap on it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Widgets.h"
#include "events/EventController.h"
#include "state/GameData.h"
#include "ui/UIController.h"

namespace {

constexpr double FRAME = 1.0 / 60;

struct Popups {
    platform::Engine engine{platform::EngineOptions{
        .contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/popups"}};
    UIController* bar = nullptr;

    Popups() {
        engine.SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
        engine.SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
        engine.AddModule(std::make_unique<platform::AudioModule>());
        app::RegisterAllTypes(engine);
        engine.LoadSceneNow("test");
        engine.Step(FRAME);
        GameData::instance->savedata.scene = "SCENE_WARD";
        engine.LoadScene("test");
        engine.Step(FRAME);
        engine.Step(FRAME);
        bar = UIController::Of(engine);
        // The room's random occurrence (a minute or more of game time in) would close the UI gate.
        engine.Find("Manager")->GetComponent<EventController>()->event_sec = 0;
    }
    // Opens a popup with its frame; false when it did not open.
    bool Open(void (UIController::*push)(), const char* name) {
        (bar->*push)();
        engine.Step(FRAME);
        platform::SceneObject* popup = bar->OpenPopupObject();
        return popup && popup->Name() == name;
    }
    GameData& Game() { return *GameData::instance; }
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

template <class F>
double Micros(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The Item button with its frame (grid of N icons, pictures looked up in both sheets, the held item
// preselected), the popup closed again outside the measurement.
void BM_PopupInventoryOpen(benchmark::State& state) {
    Popups w;
    const int owned = static_cast<int>(state.range(0));
    for (int i = 0; i < owned; ++i) {
        ItemData::Param row;
        row.item_key = "item_bench_" + std::to_string(i);
        row.item_name = "品" + std::to_string(i);
        w.Game().item_data_dic.Insert(row.item_key, row);
        w.Game().savedata.has_item_data.Ref(row.item_key) = true;
    }
    w.Game().savedata.set_item = "item_bench_0";
    std::vector<double> open;
    for (auto _ : state) {
        bool opened = false;
        open.push_back(Micros([&] { opened = w.Open(&UIController::PushItem, "ItemPop"); }));
        if (!opened) state.SkipWithError("the inventory did not open");
        w.bar->ClosePopup(true);
        w.engine.Step(FRAME);
    }
    ReportPercentiles(state, open);
}
BENCHMARK(BM_PopupInventoryOpen)->Arg(12)->Arg(100);

// The Hint button with its frame over N hints that are all listed.
void BM_PopupHintListOpen(benchmark::State& state) {
    Popups w;
    for (int i = 0; i < state.range(0); ++i) {
        HintData::Param row;
        row.no = "b" + std::to_string(i);
        row.title = "ヒント" + std::to_string(i);
        row.scene_name = {""};
        row.magatama_count = "3";
        w.Game().hint_dic.Insert(row.no, row);
        w.Game().savedata.used_hint.Ref(row.no) = false;
    }
    std::vector<double> open;
    for (auto _ : state) {
        bool opened = false;
        open.push_back(Micros([&] { opened = w.Open(&UIController::PushHint, "HintPop"); }));
        if (!opened) state.SkipWithError("the hint list did not open");
        w.bar->ClosePopup(true);
        w.engine.Step(FRAME);
    }
    ReportPercentiles(state, open);
}
BENCHMARK(BM_PopupHintListOpen)->Arg(10)->Arg(200);

// One drag step over a masked list of 200 rows (the extent is measured over every row), then the
// hit-test of a tap on a row in view and on one clipped out below it.
void BM_PopupScrollStepAndHit(benchmark::State& state) {
    platform::Engine engine;
    platform::InstallInput(engine);
    platform::SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto element = [&](platform::SceneObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) -> auto& {
        platform::SceneObject& o = engine.CreateObject(name, &parent);
        auto& rt = o.AddComponent<platform::RectTransform>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(at);
        return o;
    };
    platform::SceneObject& pane = element(canvas, "Pane", {600, 800}, {0, 0});
    pane.AddComponent<platform::Image>();
    pane.AddComponent<platform::RectMask>();
    platform::SceneObject& list = element(pane, "List", {600, 800}, {0, 0});
    for (int i = 0; i < 200; ++i) {
        platform::SceneObject& row = element(list, "Row" + std::to_string(i), {580, 100}, {0, 350.0f - 110.0f * i});
        row.AddComponent<platform::Image>();
        element(row, "Label", {500, 100}, {0, 0}).AddComponent<platform::Text>().text = "行";
    }
    auto& scroll = pane.AddComponent<platform::ScrollRect>();
    scroll.content = platform::ObjectRef{"Pane/List", list.GetHandle()};
    engine.Step(FRAME);
    std::vector<double> steps;
    float direction = 1;
    for (auto _ : state) {
        steps.push_back(Micros([&] {
            glm::vec2 moved = scroll.ScrollBy({0, 40 * direction});
            if (moved.y == 0) direction = -direction;
            benchmark::DoNotOptimize(platform::RaycastUi(engine, {375, 667}));
            benchmark::DoNotOptimize(platform::RaycastUi(engine, {375, 200}));
        }));
    }
    ReportPercentiles(state, steps);
}
BENCHMARK(BM_PopupScrollStepAndHit);

}  // namespace
