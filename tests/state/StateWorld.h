/*
 * Gives the state tests a world of their own: a temporary content folder with scenes and tables,
 * an in-memory store with failure switches, a reporter that keeps its requests, and an engine over
 * them. Tables and stored text have to be set before Start, because Start writes the table files,
 * replaces the engine, loads the test scene and steps one frame. After that a test works on the
 * returned GameData and reads the results from the store, the reporter and the log capture.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "state/SaveDataManager.h"
#include "state/StateTypes.h"
#include "support/RecordingMagatamaReporter.h"
#include "support/TempContent.h"

namespace state_test {

constexpr double FRAME = 1.0 / 60;

// A store that can be told to fail, for the paths where the disk or the database gives up.
class FaultyPreferences : public platform::PreferencesStore {
public:
    // Makes Get and Has throw; Set and Delete still work.
    bool failGet = false;
    // Makes Set throw before it counts or stores anything, so a failed write leaves sets, written
    // and the old value as they were.
    bool failSet = false;
    // Counts writes under any key, while written takes just the GameData texts.
    int sets = 0;
    std::vector<std::string> written;  // every text set under "GameData", in order

    std::optional<std::string> Get(std::string_view key) const override {
        if (failGet) throw platform::PreferencesError("preferences.sqlite3: disk I/O error");
        return inner_->Get(key);
    }
    void Set(std::string_view key, std::string_view value) override {
        if (failSet) throw platform::PreferencesError("preferences.sqlite3: database or disk is full");
        ++sets;
        if (key == "GameData") written.emplace_back(value);
        inner_->Set(key, value);
    }
    bool Has(std::string_view key) const override {
        if (failGet) throw platform::PreferencesError("preferences.sqlite3: disk I/O error");
        return inner_->Has(key);
    }
    // Has no failure switch and does not count as a write.
    void Delete(std::string_view key) override { inner_->Delete(key); }

private:
    std::unique_ptr<platform::PreferencesStore> inner_ = platform::MakeMemoryPreferences();
};

// The tables a world starts with; a test replaces any of them before Start.
inline std::map<std::string, std::string> DefaultTables() {
    // SCENE_LOBBY, FLG_A and DOOR each appear twice with different values, which shows which row a
    // lookup uses: SceneData has six rows but five keys. SCENE_NOWHERE leads to the place Attic,
    // which PlaceData does not list. The spelling scene_decisioin_flg has to stay, since the
    // condition of SCENE_STAFF is read under that key.
    return {
        {"SceneData", R"({"list": [
            {"scene_key": "SCENE_OP", "scene_no": 1, "camera_fov": 0, "prefab_pass": "OP"},
            {"scene_key": "SCENE_LOBBY", "scene_no": 1, "camera_fov": 60, "prefab_pass": "Lobby"},
            {"scene_key": "SCENE_LOBBY_2", "scene_no": 2, "camera_fov": 60, "prefab_pass": "Lobby"},
            {"scene_key": "SCENE_STAFF", "scene_no": 1, "camera_fov": 60, "prefab_pass": "StaffRoom",
             "scene_decisioin_flg": "FLG_STAFF"},
            {"scene_key": "SCENE_NOWHERE", "scene_no": 1, "camera_fov": 60, "prefab_pass": "Attic"},
            {"scene_key": "SCENE_LOBBY", "scene_no": 9, "camera_fov": 30, "prefab_pass": "Duplicate"}
        ]})"},
        {"MiniGameSceneData", R"({"list": [
            {"scene_key": "SCENE_LOBBY", "scene_no": 1, "camera_fov": 60, "prefab_pass": "Lobby"},
            {"scene_key": "SCENE_WC", "scene_no": 1, "camera_fov": 60, "prefab_pass": "WC"}
        ]})"},
        {"FlgData", R"({"list": [
            {"flg_key": "FLG_A", "flg_no": 1, "flg_content": "a"},
            {"flg_key": "FLG_STAFF", "flg_no": 2, "flg_content": "staff room on the map"},
            {"flg_key": "FLG_A", "flg_no": 3, "flg_content": "the same key again"},
            {"flg_key": "MAGATAMA_LOBBY_1", "flg_no": 4, "flg_content": "pickup"}
        ]})"},
        {"EventNameData", R"({"list": [
            {"event_name": "DOOR", "scene_array": ["SCENE_LOBBY"], "limit_flg": "FLG_A",
             "limit_flg_nothing": "item_key", "context": "", "touch_count": 2},
            {"event_name": "TEXT_POSTER", "scene_array": [""], "context": "A faded poster."},
            {"event_name": "DOOR", "scene_array": ["SCENE_OP"], "touch_count": 7}
        ]})"},
        {"ItemData", R"({"list": [
            {"item_key": "item_key", "item_content": "A key.", "item_name": "Key",
             "use_event_array": ["EVENT_OPEN+Lobby", "NO_PLUS"], "match_item": "item_ring",
             "matched_item_name": "item_keyring", "isDeleteInMatch": true, "match_event": "EVENT_MATCH"},
            {"item_key": "item_ring", "item_name": "Ring"}
        ]})"},
        {"ArchiveData", R"({"list": [
            {"archive_key": "archive_diary_1", "archive_title": "Diary", "archive_content": "…",
             "archive_format": "TEXT"},
            {"archive_key": "archive_plan", "archive_format": "IMAGE"}
        ]})"},
        {"PlaceData", R"({"list": [
            {"place_key": "Lobby", "place_name": "Lobby", "place_floor": "F1"},
            {"place_key": "StaffRoom", "place_name": "Staff room", "place_floor": "F2"},
            {"place_key": "WC", "place_name": "WC", "place_floor": "F1"}
        ]})"},
        {"HintData", R"({"list": [
            {"no": "1", "title": "First", "content": "Look around.", "magatama_count": "1"},
            {"no": "2", "title": "Second", "content": "Look closer.", "magatama_count": "3"}
        ]})"},
        {"AchievementData", R"({"list": [
            {"no": "1", "point": "50", "hint": "h1"},
            {"no": "2", "point": "50", "hint": "h2"}
        ]})"},
    };
}

inline const char* const TEST_SCENE = R"({"objects": [
    {"name": "GameData", "components": [{"type": "GameData"}, {"type": "SaveDataManager"}]},
    {"name": "GlobalObject", "components": [{"type": "GlobalObject"}]}
]})";

// A content folder with the state scenes and tables, an engine over it and a store that outlives engines
// (so a second engine can read what the first one saved).
class StateWorld {
public:
    StateWorld() {
        tables = DefaultTables();
        content.Write("Scenes/build.json", R"({"scenes": ["test", "Black", "MiniGame"]})");
        content.Write("Scenes/test.json", TEST_SCENE);
        content.Write("Scenes/Black.json",
                      R"({"objects": [{"name": "Loader", "components": [{"type": "LoadScript"}]}]})");
        content.Write("Scenes/MiniGame.json", R"({"objects": [{"name": "Manager"}]})");
        // Name, position and rotation differ from those the finished holder must have, so a holder
        // that kept the prefab's own values would be noticed.
        content.Write("Prefab/Common/GAv4.json",
                      R"({"name": "Tracker", "transform": {"position": [5, 6, 7], "rotation": [0, 90, 0]}})");
    }

    // Writes the tables and builds a new engine (the old one, if any, shuts down first).
    platform::Engine& NewEngine() {
        // The capture was made over the engine's log, so it goes first. The old engine has to be
        // gone before a new one loads its scene, as both use the one static GameData::instance.
        capture.reset();
        engine.reset();
        // Files are written but not removed: a table erased from the map after an earlier engine
        // keeps its old file, while one erased before the first engine has none.
        for (const auto& [name, text] : tables) content.Write("Xml/Data/" + name + ".json", text);
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        engine->SetService<platform::PreferencesStore>(store);
        engine->SetService<MagatamaReporter>(reporter);
        RegisterStateTypes(engine->Types());
        // Starts after the setup above, so it holds lines from the scene load onwards.
        capture = std::make_unique<platform::LogCapture>(engine->GetLog());
        return *engine;
    }

    // A new engine that loads "test" and runs one step (the start phase).
    GameData& Start() {
        NewEngine();
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(engine->LoadSceneNow("test"));
        Frames(1);
        EXPECT_NE(GameData::GetInstance(), nullptr);
        return *GameData::GetInstance();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }

    // Goes through the store's Get, so it throws while failGet is set. The marker keeps a missing
    // record apart from an empty text.
    std::string Stored() const { return store->Get("GameData").value_or("<nothing>"); }
    const platform::LogCapture& Log() const { return *capture; }

    ~StateWorld() {
        capture.reset();
        engine.reset();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the engine
    // that reads from it.
    testing_support::TempDir content;
    std::map<std::string, std::string> tables;
    std::shared_ptr<FaultyPreferences> store = std::make_shared<FaultyPreferences>();
    std::shared_ptr<RecordingMagatamaReporter> reporter = std::make_shared<RecordingMagatamaReporter>();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> capture;
};

}  // namespace state_test
