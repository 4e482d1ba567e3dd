// One change of view as the player waits on it: LOAD_SCENE from a panorama into another, with the
// save it triggers, until the new room's entry event has run (the engine scene "test" rebuilt: view
// set-up, sequencer start-up, room set-up, entry event). Headless, over the rooms fixture, into a
// SQLite store in a fresh temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FrameTimes.h"
#include "LargeRecord.h"
#include "app/GameSetup.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/TempContent.h"

namespace {

constexpr double FRAME = 1.0 / 60;

// Not bench_support::GameFixture: the save a change triggers has to go to a real SQLite store.
class RoomsWorld {
public:
    // lateGame: the save record of bench/LargeRecord.h (177 KB of text) instead of the fixture's few keys.
    explicit RoomsWorld(bool lateGame) {
        engine_ = std::make_unique<platform::Engine>(
            platform::EngineOptions{.contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/rooms"});
        engine_->SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::OpenSqlitePreferences(dir_.Path() / "data")));
        engine_->SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
        engine_->AddModule(std::make_unique<platform::AudioModule>());
        app::RegisterAllTypes(*engine_);
        if (!engine_->LoadSceneNow("test")) throw std::runtime_error("rooms fixture: no scene test");
        engine_->Step(FRAME);
        GameData& game = *GameData::GetInstance();
        if (lateGame) {
            SaveData record = bench_support::MakeLargeRecord();
            for (const auto& [key, value] : game.savedata.event_flg_data) record.event_flg_data.Insert(key, value);
            for (const auto& [key, value] : game.savedata.has_item_data) record.has_item_data.Insert(key, value);
            game.savedata = std::move(record);
        }
        game.SetSceneString("SCENE_STAFF_ROOM");
        GlobalObject::LoadLevelWithString(*engine_, "test", "game");
        WaitForEntry("EVENT_ENTER_STAFF");
    }

    // LOAD_SCENE from the current view, then frames until the next view's entry event is running.
    void Change(const char* scene, const char* entryEvent) {
        Sequencer().LoadScene(scene);
        WaitForEntry(entryEvent);
    }

private:
    EventController& Sequencer() {
        platform::SceneObject* manager = engine_->Find("Manager");
        if (!manager) throw std::runtime_error("rooms fixture: no Manager");
        return *manager->GetComponent<EventController>();
    }
    void WaitForEntry(const char* entryEvent) {
        for (int frame = 0; frame < 10; ++frame) {
            engine_->Step(FRAME);
            platform::SceneObject* manager = engine_->Find("Manager");
            if (manager && manager->GetComponent<EventController>()->event_key == entryEvent) return;
        }
        throw std::runtime_error(std::string("the entry event did not run: ") + entryEvent);
    }

    testing_support::TempDir dir_;  // outlives the engine and its store
    std::unique_ptr<platform::Engine> engine_;
};

void BM_RoomsLoadSceneBetweenPanoramas(benchmark::State& state) {
    RoomsWorld world(state.range(0) != 0);
    std::vector<double> samples;
    bool toWc = true;
    for (auto _ : state) {
        samples.push_back(bench_support::Micros([&] {
            if (toWc)
                world.Change("SCENE_WC", "EVENT_ENTER_WC");
            else
                world.Change("SCENE_STAFF_ROOM", "EVENT_ENTER_STAFF");
        }));
        toWc = !toWc;
    }
    bench_support::ReportPercentiles(state, samples);
}
// Argument 0: the fixture's own record; 1: the late-game record.
BENCHMARK(BM_RoomsLoadSceneBetweenPanoramas)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
