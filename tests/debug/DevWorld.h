#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace debug_test {

constexpr double FRAME = 1.0 / 60;

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/devtools";
}

// A copy of the developer tools' fixture (three views, DBGData rows for two of them, the developer
// screen), so a test may change its files; an engine over it with every type, and a store that outlives
// the engine.
class DevWorld {
public:
    DevWorld() {
        std::filesystem::copy(FixtureDir(), content.Path(), std::filesystem::copy_options::recursive);
    }
    ~DevWorld() {
        log.reset();
        engine.reset();
    }

    void Write(const std::string& file, const std::string& text) { content.Write(file, text); }

    // A new engine that loads the scene and runs its first step.
    void Start(const std::string& scene = "test") {
        log.reset();
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        testing_support::SetUpGameEngine(*engine, store);
        log = std::make_unique<platform::LogCapture>(engine->GetLog());
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Frames(1);
        ASSERT_NE(GameData::GetInstance(), nullptr);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }

    GameData& Game() { return *GameData::GetInstance(); }
    // The record as the store holds it now.
    nlohmann::json Stored() const { return nlohmann::json::parse(store->Get("GameData").value_or("{}")); }

    testing_support::TempDir content;
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> log;
};

}  // namespace debug_test
