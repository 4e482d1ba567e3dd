/*
 * Builds a running game on the rooms fixture, so that a test can start in a chosen view and act as
 * a player does. Construction ends in Enter, which tests call again to rebuild the view while
 * GameData keeps its flags and items. Time moves only through Frames, which Seconds and the taps
 * also use. Data reads a static instance, not a member of this object.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/GameEngine.h"
#include "app/GameSetup.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace rooms_test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/rooms";
}

constexpr double FRAME = 1.0 / 60;

// The rooms fixture with every game type and a memory store, entered as a new game would: the title
// first, then "test" loaded with "game" in the view chosen beforehand.
class RoomWorld {
public:
    explicit RoomWorld(const std::string& scene = "SCENE_LOBBY",
                       const std::function<void(GameData&)>& before = {})
        : engine(platform::EngineOptions{.contentRoot = FixtureDir()}) {
        testing_support::SetUpGameEngine(engine, store);
        capture = std::make_unique<platform::LogCapture>(engine.GetLog());
        EXPECT_TRUE(engine.LoadSceneNow("test"));
        Frames(1);
        Data().SetSceneString(scene);
        // Runs after the scene key is set and before Enter, so flags or items given here are in
        // place when the view is built.
        if (before) before(Data());
        Enter();
    }
    ~RoomWorld() { capture.reset(); }

    // The view of the current scene key, built afresh.
    void Enter() {
        // Drops the lines logged so far, so Logged and the capture's counts cover this build of
        // the view and what follows it.
        capture->Clear();
        EXPECT_TRUE(GlobalObject::LoadLevelWithString(engine, "test", "game"));
        Frames(2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(FRAME);
    }
    // The half rounds to the nearest frame: 1.1 s gives 66.5, cut to 66, even if the product falls
    // a hair short of 66.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    GameData& Data() { return *GameData::GetInstance(); }
    EventController& Sequencer() {
        platform::SceneObject* manager = engine.Find("Manager");
        EXPECT_NE(manager, nullptr);
        return *manager->GetComponent<EventController>();
    }
    platform::SceneObject* Find(const std::string& path) const { return engine.Find(path); }
    platform::SceneObject& Get(const std::string& path) const {
        platform::SceneObject* object = engine.Find(path);
        // For objects the test can't do without: a wrong path ends the test with the path named.
        // Find returns null instead.
        if (!object) throw std::runtime_error("no active object " + path);
        return *object;
    }
    int Count(const std::string& name) const {
        int n = 0;
        engine.ForEachObject([&](platform::SceneObject& o) { n += o.Name() == name; });
        return n;
    }
    bool Logged(const std::string& text) const { return capture->Contains(text); }

    // A player's tap on a 3D target (its collider's centre) or a UI element (its rectangle's centre).
    void Tap(const std::string& path) {
        platform::SceneObject& object = Get(path);
        glm::vec2 point;
        // The collider is preferred when an object has both a collider and a rectangle.
        if (auto* box = object.GetComponent<platform::BoxCollider>()) {
            glm::vec3 screen = platform::Camera::Main(engine)->WorldToScreenPoint(box->WorldCenter());
            point = {screen.x, screen.y};
        } else {
            point = platform::ScreenRectOf(object).Center();
        }
        TapAt(point);
    }
    void TapAt(glm::vec2 point) {
        auto* input = engine.GetModule<platform::InputModule>();
        // Press and release each get a frame of their own, and callers read the outcome straight
        // after the second.
        input->PointerPress(point);
        Frames(1);
        input->PointerRelease(point);
        Frames(1);
    }

    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    platform::Engine engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace rooms_test
