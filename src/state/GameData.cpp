/*
 * Brings up the single game state and runs the operations that need more than one of its parts.
 * Awake picks the store, loads the saved record and merges the table keys into it, and the later
 * calls work on that pair of record and catalogue. Checks that join the two go through here: a
 * view's condition comes from the catalogue and its flag from the record. A live reload replaces
 * the catalogue but goes through the same merge, so progress is kept.
 */
#include "state/GameData.h"

#include "state/LogMarkers.h"
#include "state/MagatamaReporter.h"
#include "state/SaveDataManager.h"

GameData* GameData::instance = nullptr;

// ---- creation ----

void GameData::Awake() {
    if (auto* manager = GetComponent<SaveDataManager>())
        record.manager = manager->HandleAs<SaveDataManager>();
    // Compared with this, so that only a second object is destroyed. OnDestroy compares too, so
    // the end of such a copy leaves the first instance registered.
    if (instance && instance != this) {
        // The first instance stays; this copy came with a reloaded scene.
        GetEngine().Destroy(Object());
        return;
    }
    instance = this;
    GetEngine().OnShutdown([self = this] {
        if (instance == self) instance = nullptr;
    });
    if (SaveDataManager* manager = record.manager.Get()) {
        // Must come before SetInitData, which saves: the other way round, a record without the
        // player's progress would be written first.
        record.data = manager->LoadData();
    } else {
        GetLog().Error("GameData: no SaveDataManager on " + Object().Path() + ": progress is not saved");
    }
    SetInitData();
    GetEngine().MarkPersistent(Object());
}

void GameData::Start() {
    platform::Handle<platform::SceneObject> tracker =
        GetEngine().Instantiate(ANALYTICS_TEMPLATE, nullptr, true, "GAv4");
    if (platform::SceneObject* o = tracker.Get()) {
        o->GetTransform().localPosition = glm::vec3(0.0f);
        o->GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Made once by the one game state, so it lives as long as the game state does.
        GetEngine().MarkPersistent(*o);
    }
}

void GameData::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameData::SetInitData() {
    record.AddTableKeys(catalogue.Load(GetEngine()));
    record.Save();
}

void GameData::ReloadTables() {
    // Read before the catalogue is replaced, because the filled map is the sign that a run has
    // added its views.
    const bool miniGameViews = !catalogue.mGameSceneDic.Empty();
    // Assigned in place, so the reference members of GameData that name the catalogue's maps stay
    // bound.
    catalogue = ContentCatalogue{};
    if (miniGameViews) catalogue.AddMiniGameScenes(LoadTable<SceneData>(GetEngine(), tables::MINI_GAME_SCENE_DATA));
    SetInitData();
}

// ---- what joins two parts ----

bool GameData::IsSceneDecisionFlg(const std::string& scene_name) const {
    // A view without a row, or with no flag named, may be entered; a named flag that the record
    // lacks bars it, since GetEventFlg answers false on a miss.
    const SceneData::Param* row = catalogue.scene_dic.Find(scene_name);
    if (!row) {
        GetLog().Error(state_log::NO_SCENE);
        return true;
    }
    const std::string& f = row->scene_decisioin_flg;
    if (f.empty()) return true;
    // The line comes first; a flag missing from the record is then reported by GetEventFlg.
    const bool* value = record.data.event_flg_data.Find(f);
    GetLog().Info(std::string(state_log::SCENE_DECISION_FLG) + f + " " +
                  (value && *value ? "True" : "False"));
    return GetEventFlg(f);
}

void GameData::SetArchiveGet(const std::string& archive_name) {
    // The record's own SetArchiveGet checks nothing, so this test is what keeps unknown names out.
    if (!catalogue.archive_data_dic.Contains(archive_name)) {
        GetLog().Error(std::string(state_log::NO_ARCHIVE_FLG) + archive_name);
        return;
    }
    record.SetArchiveGet(archive_name);
}

void GameData::ReduceMagatama(int reduce_count) {
    // The callback runs only when paid magatama are spent. The answer holds a handle instead of
    // this, so one that arrives after the object is gone is dropped.
    record.ReduceMagatama(reduce_count, GetLog(), [this](const std::string& balance) {
        MagatamaReporter* reporter = GetEngine().GetService<MagatamaReporter>();
        if (!reporter) return;
        platform::Handle<GameData> self = HandleAs<GameData>();
        reporter->SetMagatamaCount(balance, [self](std::string response) {
            if (GameData* g = self.Get()) g->SetMagatamaCountSuccess(response);
        });
    });
}

void GameData::SetMiniGameInitData() {
    const SceneData* scenes = LoadTable<SceneData>(GetEngine(), tables::MINI_GAME_SCENE_DATA);
    record.SetMGameSceneString("SCENE_LOBBY");
    catalogue.AddMiniGameScenes(scenes);
    miniGame.Start();
}
