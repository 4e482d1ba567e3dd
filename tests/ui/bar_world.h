/*
 * Puts a whole game engine on the bar's test content and gives tests short ways into it. The
 * constructor sets up the game's types, loads the scene and runs two frames, so a test begins with
 * start-up done and an empty log. After that, time moves when Frames or Seconds steps the engine,
 * and the accessors return references into the live scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/GameEngine.h"
#include "app/GameSetup.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Button.h"
#include "state/GameData.h"
#include "ui/UIController.h"

namespace bar_test {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/ui_bar"; }

constexpr double FRAME = 1.0 / 60;

// The bar fixture with every game type: the hall (place "Hall") built, the bar's gates open, nothing held.
class BarWorld {
public:
    explicit BarWorld(const std::filesystem::path& content = FixtureDir())
        : engine(platform::EngineOptions{.contentRoot = content}) {
        // The game's types have to be in the engine before a scene that uses them is loaded.
        testing_support::SetUpGameEngine(engine, store);
        capture = std::make_unique<platform::LogCapture>(engine.GetLog());
        EXPECT_TRUE(engine.LoadSceneNow("test"));
        // Start-up runs in these frames; clearing the log afterwards keeps its lines out of the
        // tests' counts.
        Frames(2);
        capture->Clear();
    }
    // The capture was made on the engine's log, so it goes before the engine does.
    ~BarWorld() { capture.reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(FRAME);
    }
    // Adding a half makes the cast round to the nearest frame: 0.1 s gives 6.5, cut to 6, and 0.5
    // s gives 30.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    GameData& Data() { return *GameData::GetInstance(); }
    UIController& Bar() { return *UIController::Of(engine); }
    EventController& Sequencer() { return *Get("Manager").GetComponent<EventController>(); }
    platform::SceneObject* Find(const std::string& path) const { return engine.Find(path); }
    platform::SceneObject& Get(const std::string& path) const {
        platform::SceneObject* object = engine.Find(path);
        // Throwing ends the test with the missing path in the message, where dereferencing null
        // would be undefined behaviour.
        if (!object) throw std::runtime_error("no active object " + path);
        return *object;
    }
    // Inactive objects too, from the bar's root.
    platform::SceneObject& Canvas() const { return *engine.Find("Canvas"); }
    platform::SceneObject& Under(const std::string& path) const {
        platform::SceneObject* object = Canvas().FindChild(path);
        if (!object) throw std::runtime_error("no object Canvas/" + path);
        return *object;
    }
    bool Interactable(const std::string& button) const {
        return Under("Header/" + button).GetComponent<platform::Button>()->interactable;
    }
    bool Logged(const std::string& text) const { return capture->Contains(text); }
    int LogCount(const std::string& text) const { return capture->Count(text); }

    // Declared before engine, so it exists when the engine is set up and is destroyed after it.
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    platform::Engine engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace bar_test
