/*
 * Gives puzzle tests a running game to play in: the constructor loads the fixture's test scene,
 * Open adds a puzzle template to it, and the test then steps the engine by hand. Game time moves
 * through Frames, so the input helpers put a frame between a press and its release. What the game
 * says is gathered in a log capture, which tests search and which is printed when a test fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "state/GameData.h"
#include "support/GameEngine.h"

namespace puzzles_test {

constexpr double FRAME = 1.0 / 60;

// The puzzles fixture (the events fixture with the puzzles' templates, flags and events: each puzzle
// event sets a FLG_SEEN_ flag), the story scene running; a test instantiates the puzzle it plays.
class PuzzleWorld {
public:
    PuzzleWorld() {
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{
            .contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/puzzles"});
        testing_support::SetUpGameEngine(*engine, store);
        capture = std::make_unique<platform::LogCapture>(engine->GetLog());
        EXPECT_TRUE(engine->LoadSceneNow("test"));
        Frames(1);
        // Start-up messages are dropped, so Logged and LogCount see what happens after the
        // constructor.
        capture->Clear();
    }
    ~PuzzleWorld() {
        // A failing test shows what the game said.
        if (::testing::Test::HasFailure())
            for (const auto& line : capture->Lines()) std::cerr << "  log: " << line.text << "\n";
        // The capture was built on the engine's log, so it goes before the engine does.
        capture.reset();
        engine.reset();
    }

    platform::SceneObject& Open(const std::string& templatePath, const std::string& parent = "FullImgCanvas/Image") {
        // An empty parent name skips the search and passes null as the parent.
        platform::SceneObject* under = parent.empty() ? nullptr : engine->Find(parent);
        platform::SceneObject* root = engine->Instantiate(templatePath, under).Get();
        if (!root) {
            std::string why;
            // The exception carries the captured lines that are not Info, so a template that fails
            // to load explains itself in the test output.
            for (const auto& line : capture->Lines())
                if (line.level != platform::LogLevel::Info) why += "\n" + line.text;
            throw std::runtime_error("no template " + templatePath + why);
        }
        Frames(1);
        return *root;
    }
    template <class T>
    T& Component(platform::SceneObject& object) {
        T* c = object.GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + object.Path());
        return *c;
    }
    platform::SceneObject& Child(platform::SceneObject& object, const std::string& path) {
        platform::SceneObject* c = object.FindChild(path);
        if (!c) throw std::runtime_error("no " + path + " under " + object.Path());
        return *c;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }
    // Adding 0.5 rounds to the nearest frame: 0.9 s gives 54.5, cut to 54 frames, and a product
    // landing just under a whole number loses none.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    platform::InputModule& Input() { return *engine->GetModule<platform::InputModule>(); }
    glm::vec2 ScreenOf(glm::vec3 world) {
        glm::vec3 s = platform::Camera::Main(*engine)->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A press, moves of `steps` frames each and a release, as a finger drags.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 10) {
        Input().PointerPress(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // With 10 steps the first move covers a tenth of the way and the last reaches `to`.
            // The cast avoids an integer division, which would give 0 until the final step.
            Input().PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Input().PointerRelease(to);
        Frames(1);
    }
    void TapAt(glm::vec2 point) {
        Input().PointerPress(point);
        Frames(1);
        Input().PointerRelease(point);
        Frames(1);
    }

    GameData& Data() { return *GameData::GetInstance(); }
    bool Flag(const std::string& flg) { return Data().GetEventFlg(flg); }
    bool Logged(const std::string& text) const { return capture->Contains(text); }
    bool LoggedError(const std::string& text) const { return capture->Contains(platform::LogLevel::Error, text); }
    int LogCount(const std::string& text) const { return capture->Count(text); }

    // Declared before the engine that uses it, so it is built first and destroyed last.
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace puzzles_test
