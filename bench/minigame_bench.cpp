// One change of mini game view as the player waits on it: the map's move from the lobby to the
// washroom and back (the view key saved, the scene "MiniGame" rebuilt: its controller's start-up, the
// panorama, the touch template, the torch light of the dark rooms). Headless, over the sample content,
// into a SQLite store in a fresh temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FrameTimes.h"
#include "app/GameSetup.h"
#include "minigame/MiniGameManager.h"
#include "minigame/MiniGameScreens.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/TempContent.h"

namespace {

constexpr double FRAME = 1.0 / 60;

class MiniGameBenchWorld {
public:
    MiniGameBenchWorld() {
        engine_ = std::make_unique<platform::Engine>(
            platform::EngineOptions{.contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "content"});
        engine_->SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::OpenSqlitePreferences(dir_.Path() / "data")));
        engine_->SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
        engine_->AddModule(std::make_unique<platform::AudioModule>());
        app::RegisterAllTypes(*engine_);
        if (!engine_->LoadSceneNow("test")) throw std::runtime_error("sample: no scene test");
        engine_->Step(FRAME);
        GameData::GetInstance()->SetMiniGameInitData();
        GlobalObject::LoadLevelWithString(*engine_, "MiniGame", "start");
        Built("MiniGame_Lobby");
    }

    // The map's MoveScene, then frames until the new view's touch template is there.
    void Move(const char* scene, const char* touch) {
        platform::SceneObject* canvas = engine_->Find("Canvas");
        auto* map = canvas ? canvas->FindChild("MapPop") : nullptr;
        if (!map) {
            canvas->GetComponent<MiniGameUIManager>()->OnMap();
            map = canvas->FindChild("MapPop");
        }
        map->GetComponent<MiniGameMapScript>()->MoveScene(scene);
        Built(touch);
    }

private:
    void Built(const char* touch) {
        for (int frame = 0; frame < 10; ++frame) {
            engine_->Step(FRAME);
            platform::SceneObject* view = engine_->Find("View");
            if (view && view->FindChild(touch)) return;
        }
        throw std::runtime_error(std::string("the view was not built: ") + touch);
    }

    testing_support::TempDir dir_;  // outlives the engine and its store
    std::unique_ptr<platform::Engine> engine_;
};

void BM_MiniGameViewChange(benchmark::State& state) {
    MiniGameBenchWorld world;
    std::vector<double> samples;
    bool toWc = true;
    for (auto _ : state) {
        samples.push_back(bench_support::Micros([&] {
            if (toWc)
                world.Move("SCENE_WC", "MiniGame_WC");
            else
                world.Move("SCENE_LOBBY", "MiniGame_Lobby");
        }));
        toWc = !toWc;
    }
    bench_support::ReportPercentiles(state, samples);
}
BENCHMARK(BM_MiniGameViewChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
