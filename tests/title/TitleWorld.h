/*
 * Runs the title scenes without a window: a world owns an engine on the fixture folder, recorders
 * for host calls and opened links, a memory store and a log capture. A test calls Start once, then
 * moves time with Frames or Seconds, sends messages with Call, and reads the outcome through
 * Active, Stored, Environment and the recorders. Nothing advances by itself between those calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/GameEngine.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Sound.h"
#include "platform/host/HostBridge.h"
#include "platform/host/UrlOpener.h"
#include "platform/prefs/PreferencesStore.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace title_test {

// SORELUME_SOURCE_DIR has to be defined by the build; using it makes the path independent of the
// working directory.
inline std::filesystem::path FixtureDir() { return std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/title"; }

constexpr double FRAME = 1.0 / 60;

// The title fixture with every game type, a memory store, the null audio backend and a recording host.
class TitleWorld {
public:
    // The capture is created last, so log lines from the setup above are not in it.
    TitleWorld() : engine(platform::EngineOptions{.contentRoot = FixtureDir()}) {
        engine.SetService<platform::HostBridge>(host);
        engine.SetService<platform::UrlOpener>(urls);
        engine.Resources().SetAllowMissingPictures(true);
        testing_support::SetUpGameEngine(engine, store);
        capture = std::make_unique<platform::LogCapture>(engine.GetLog());
    }
    ~TitleWorld() { capture.reset(); }

    // Application start: "test" with the parameter unset, and its first step.
    void Start() {
        // A failed ASSERT leaves this helper but not the test that called it; the same holds in
        // Load and Call.
        ASSERT_TRUE(engine.LoadSceneNow("test"));
        Frames(1);
    }
    // A load through the shared parameter, carried out and started; "Black" passes on once more.
    void Load(const std::string& scene, std::optional<std::string> param) {
        // An unset parameter and an empty text are different values here, so the optional is
        // passed on as it is.
        ASSERT_TRUE(GlobalObject::LoadLevelWithString(scene, std::move(param)));
        Frames(scene == "Black" ? 3 : 2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(FRAME);
    }
    // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15 frames. Plain truncation could lose
    // a frame when the product falls just below a whole number.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    bool Active(const std::string& path) const { return engine.Find(path) != nullptr; }
    void Call(const std::string& path, const std::string& method, const platform::Value& arg = {}) {
        platform::SceneObject* object = engine.Find(path);
        ASSERT_NE(object, nullptr) << path;
        engine.SendMessage(*object, method, arg);
    }
    GameData& Data() { return *GameData::GetInstance(); }
    // The fallback text keeps a missing record apart from a stored empty one.
    std::string Stored() const { return store->Get("GameData").value_or("<nothing>"); }
    // What the environmental channel has assigned and whether it sounds.
    std::string Environment() const {
        const platform::AudioChannel* channel = SoundController::GetInstance()->AttachBGMSource2.get();
        std::string name = channel->Assigned() ? channel->Assigned()->Name() : "-";
        // Cuts the volume to three characters without rounding: 0.5 prints as 0.500000 and becomes
        // 0.5, and 0.56 would too.
        return name + (channel->IsPlaying() ? " playing " : " silent ") + std::to_string(channel->Volume()).substr(0, 3);
    }

    // The store and both recorders are declared before the engine, so they exist when it is set up
    // and are released after it.
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::shared_ptr<platform::RecordingHostBridge> host = std::make_shared<platform::RecordingHostBridge>();
    std::shared_ptr<platform::RecordingUrlOpener> urls = std::make_shared<platform::RecordingUrlOpener>();
    platform::Engine engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace title_test
