#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/demo/DemoComponents.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "sound/RandomSoundManager.h"
#include "sound/SoundController.h"
#include "sound/SoundTypes.h"
#include "state/GameData.h"
#include "state/StateTypes.h"

namespace sound_test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/sound";
}

constexpr double FRAME = 1.0 / 60;

// An engine over a content folder with the game state, the sound types and the null audio backend; every
// channel call is kept as its trace line.
class SoundWorld {
public:
    explicit SoundWorld(const std::filesystem::path& content = FixtureDir(), bool withBackend = true)
        : engine(platform::EngineOptions{.contentRoot = content}) {
        engine.SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
        if (withBackend) {
            backend = std::make_shared<platform::NullAudioBackend>();
            backend->SetObserver(
                [this](const platform::AudioEvent& e) { calls.push_back(platform::FormatAudioEvent(e)); });
            engine.SetService<platform::AudioBackend>(backend);
        }
        engine.AddModule(std::make_unique<platform::AudioModule>());
        RegisterStateTypes(engine.Types());
        RegisterSoundTypes(engine.Types());
        app::demo::RegisterDemoTypes(engine.Types());
    }

    // Loads a scene of the fixture and runs its first step (the start phase).
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        Frames(1);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(FRAME);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    SoundController& Sound() { return *SoundController::GetInstance(); }
    GameData& Data() { return *GameData::GetInstance(); }

    // The calls made since the last TakeCalls.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    // Declared before the engine: the backend's observer writes here until the engine is gone.
    std::vector<std::string> calls;
    std::shared_ptr<platform::NullAudioBackend> backend;
    platform::Engine engine;
};

}  // namespace sound_test
