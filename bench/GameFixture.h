#pragma once

// An engine over one of the test fixtures with every game type, a memory preferences store and the
// silent audio backend, its first scene "test" loaded and started.
#include <filesystem>
#include <memory>
#include <string>

#include "support/GameEngine.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"

namespace bench_support {

constexpr double FRAME = 1.0 / 60;

struct GameFixture {
    platform::Engine engine;

    // fixture: the folder under tests/fixtures ("ui_bar"); store: the preferences store (a memory one
    // when none is given).
    explicit GameFixture(const std::string& fixture, std::shared_ptr<platform::PreferencesStore> store = nullptr)
        : engine(platform::EngineOptions{.contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures" /
                                                        fixture}) {
        if (!store) store = platform::MakeMemoryPreferences();
        testing_support::SetUpGameEngine(engine, std::move(store));
        engine.LoadSceneNow("test");
        engine.Step(FRAME);
    }
    void Step() { engine.Step(FRAME); }
};

}  // namespace bench_support
