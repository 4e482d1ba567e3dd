/*
 * Holds a complete engine running the popup fixtures, with in-memory preferences and recording
 * services in place of outside ones. The constructor registers the services, sets up the game,
 * starts capturing the log and loads the scene, in that order. Time moves only when Frames() steps
 * the engine, so tests decide exactly how much passes. The path helpers all look objects up
 * through Object() and turn a missing one into false or a readable text, so a failed comparison
 * says what was absent.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameEngine.h"
#include "support/RecordingAccountClient.h"
#include "support/RecordingMagatamaReporter.h"
#include "app/GameSetup.h"
#include "online/Client.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/HostBridge.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"
#include "ui/UIController.h"

namespace popup_test {

// The popups' fixture (tests/fixtures/popups) with the game's types, recording services and the story
// scene started in a view of the test's choosing.
class PopupWorld {
public:
    // Delays are turned into frames with this: 0.1 s is six steps.
    static constexpr double FRAME = 1.0 / 60;

    PopupWorld() {
        engine = std::make_unique<platform::Engine>(
            platform::EngineOptions{.contentRoot = std::string(SORELUME_SOURCE_DIR) + "/tests/fixtures/popups"});
        // The services are registered before the game is set up and the scene loads, so both
        // already find the recording versions.
        engine->SetService<MagatamaReporter>(reporter);
        engine->SetService<platform::HostBridge>(host);
        engine->SetService<AccountClient>(accounts);
        testing_support::SetUpGameEngine(*engine, prefs);
        // Capturing starts before the scene loads, so messages from loading are kept until a
        // Clear.
        log = std::make_unique<platform::LogCapture>(engine->GetLog());
        // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that
        // a constructor does not allow.
        EXPECT_TRUE(engine->LoadSceneNow("test"));
        Frames(1);
    }
    ~PopupWorld() {
        // The capture is attached to the engine's log, so it has to go before the engine does.
        log.reset();
        engine.reset();
    }

    GameData& Game() { return *GameData::instance; }

    // The story scene built again in this view.
    void Enter(const std::string& scene) {
        // The view is set before the load so that the scene is built with it; the frames let the
        // load happen, and the clear hides its messages.
        Game().SetSceneString(scene);
        engine->LoadScene("test");
        Frames(2);
        log->Clear();
    }
    void Own(std::initializer_list<const char*> items) {
        for (const char* item : items) Game().SetItemGet(item);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }
    // A finger's tap at the centre of the object, through the normal hit-testing.
    void Tap(const std::string& path) {
        platform::SceneObject* o = Object(path);
        ASSERT_NE(o, nullptr) << path;
        // The point is fixed before the press, so an object that moves in between is not followed.
        // Press and release each get a frame, so a tap costs 2/60 s of game time, which counts
        // towards any delay under test.
        glm::vec2 p = platform::ScreenRectOf(*o).Center();
        auto* input = engine->GetModule<platform::InputModule>();
        input->PointerPress(p);
        Frames(1);
        input->PointerRelease(p);
        Frames(1);
    }
    // By path from a root, inactive objects included.
    platform::SceneObject* Object(const std::string& path) const {
        // "Canvas/ConfigPop/SE" looks for the root "Canvas" and then for its child "ConfigPop/SE";
        // a path without a slash is the root itself. The first root of that name decides, even if
        // it has no such child.
        auto slash = path.find('/');
        for (platform::SceneObject* root : engine->Roots())
            if (root->Name() == path.substr(0, slash))
                return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        return nullptr;
    }
    // False for a missing object as well as a hidden one; use Object() to tell them apart.
    bool Active(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* t = o ? o->GetComponent<platform::TextLabel>() : nullptr;
        return t ? t->GetText() : "<no text at " + path + ">";
    }
    std::string Sprite(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* image = o ? o->GetComponent<platform::Image>() : nullptr;
        return image ? image->sprite : "<no image at " + path + ">";
    }
    // A missing object or button also counts as not interactable.
    bool Interactable(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        return button && button->interactable;
    }
    // Opens a bar popup as its button would.
    template <class T>
    T& Open(void (UIController::*push)(), const std::string& popup) {
        (UIController::Of(*engine)->*push)();
        Frames(1);
        // Looks under Canvas only, so a popup opened on another canvas is not found. The popup
        // must exist and carry a T, because a reference to it is returned.
        platform::SceneObject* o = Object("Canvas/" + popup);
        EXPECT_NE(o, nullptr) << popup;
        return *o->GetComponent<T>();
    }
    // The saved record at a JSON pointer ("/has_item_data/item_lamp"), as it is stored.
    nlohmann::json Stored(const std::string& pointer) const {
        auto text = prefs->Get("GameData");
        // Missing data comes back as a text, which equals no expected bool or number and so shows
        // up in the failure message.
        if (!text) return "<nothing saved>";
        nlohmann::json record = nlohmann::json::parse(*text);
        nlohmann::json::json_pointer at(pointer);
        // Asking first matters: indexing a non-const record with an absent pointer would add a
        // null there, and it would look like a stored one.
        return record.contains(at) ? record[at] : nlohmann::json("<missing " + pointer + ">");
    }

    std::shared_ptr<platform::PreferencesStore> prefs = platform::MakeMemoryPreferences();
    std::shared_ptr<RecordingMagatamaReporter> reporter = std::make_shared<RecordingMagatamaReporter>();
    std::shared_ptr<platform::RecordingHostBridge> host = std::make_shared<platform::RecordingHostBridge>();
    std::shared_ptr<testing_support::RecordingAccountClient> accounts =
        std::make_shared<testing_support::RecordingAccountClient>();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> log;
};

}  // namespace popup_test
