/*
 * Gives a sequencer test a private content folder, a game running on it and short ways to drive
 * and read it. The rows reach the sequencer as a JSON file read by the engine, not by a direct
 * call, so they must be on disk before the scene loads. After construction a test calls Run, steps
 * time with Frames or Seconds, and judges the result from GameData, the controller's fields,
 * active objects and the captured log.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/GameEngine.h"
#include "app/GameSetup.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/Vibration.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "platform/world/Camera.h"
#include "state/GameData.h"
#include "support/TempContent.h"

namespace events_test {

constexpr double FRAME = 1.0 / 60;

// One row of the event table. Key and no together place a step; rows may come in any order, and
// duplicates are written out as given.
struct Row {
    std::string key;
    int no;
    std::string word;
    std::string content = "";
    std::string other = "";
};

// The events fixture copied to a fresh folder, with the event table a test gives, and the story scene
// running in the view `scene` (the sequencer started, the room set up).
class EventWorld {
public:
    explicit EventWorld(const std::vector<Row>& rows, const std::string& scene = "SCENE_OP") {
        std::filesystem::copy(std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/events",
                              content.Path(), std::filesystem::copy_options::recursive);
        // Replaces the fixture's own table before the engine exists, so the first load already
        // reads the test's rows.
        WriteEvents(rows);
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        engine->SetService<platform::VibrationHost>(vibration);
        testing_support::SetUpGameEngine(*engine, store);
        capture = std::make_unique<platform::LogCapture>(engine->GetLog());
        EXPECT_TRUE(engine->LoadSceneNow("test"));
        Frames(1);
        // The key is written after the load and the first frame, and nothing is loaded again here,
        // so it affects what reads it from now on.
        Data().SetSceneString(scene);
        // Startup lines are dropped, so AnyError and LogCount judge only what the test does.
        capture->Clear();
    }
    ~EventWorld() {
        // The capture was built on the engine's log, so it goes first. The content folder, store
        // and vibration host are members declared earlier and outlive the engine.
        capture.reset();
        engine.reset();
    }

    void WriteEvents(const std::vector<Row>& rows) {
        // Writes the whole file anew. With no rows the result is still a valid table with an empty
        // list, which is a different case from a missing file.
        nlohmann::json list = nlohmann::json::array();
        for (const Row& r : rows)
            list.push_back({{"event_key", r.key},
                            {"no", r.no},
                            {"event_content", r.word},
                            {"content", r.content},
                            {"other", r.other}});
        content.Write("Xml/Data/EventData.json", nlohmann::json{{"list", list}}.dump());
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // SetEvent then StartEvent, as every starter does.
    void Run(const std::string& key, bool touch = false) {
        Events().SetEvent(key, touch);
        Events().StartEvent();
    }

    GameData& Data() { return *GameData::GetInstance(); }
    EventController& Events() { return *engine->Find("Manager")->GetComponent<EventController>(); }
    platform::SceneObject* Find(const std::string& path) const { return engine->Find(path); }
    // Find passes over inactive objects, so a hidden object and one that doesn't exist both give
    // false.
    bool Active(const std::string& path) const { return Find(path) != nullptr; }
    std::string MessageText() {
        platform::SceneObject* text = Find("Canvas/Message/Text");
        // The marker keeps a hidden message apart from one that shows empty text.
        return text ? text->GetComponent<platform::Text>()->text : "<hidden>";
    }
    platform::Image& Picture() {
        return *engine->Find("FullImgCanvas/Image")->GetComponent<platform::Image>();
    }
    bool Logged(const std::string& text) const { return capture->Contains(text); }
    bool Logged(platform::LogLevel level, const std::string& text) const {
        return capture->Contains(level, text);
    }
    int LogCount(const std::string& text) const { return capture->Count(text); }
    // The log's lines containing any of the texts, in order.
    std::vector<std::string> LinesWith(const std::vector<std::string>& texts) const {
        std::vector<std::string> out;
        for (const auto& line : capture->Lines())
            for (const auto& t : texts)
                if (line.text.find(t) != std::string::npos) {
                    out.push_back(line.text);
                    // A line that contains several of the texts is listed once.
                    break;
                }
        return out;
    }
    bool AnyError() const {
        for (const auto& line : capture->Lines())
            if (line.level == platform::LogLevel::Error) return true;
        return false;
    }

    testing_support::TempDir content;
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::shared_ptr<platform::RecordingVibrationHost> vibration =
        std::make_shared<platform::RecordingVibrationHost>();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace events_test
