#include "state/GameData.h"

#include "state/MagatamaReporter.h"
#include "state/SaveDataManager.h"

GameData* GameData::instance = nullptr;

namespace {

constexpr std::string_view ANALYTICS_TEMPLATE = "Prefab/Common/GAv4";
constexpr int ANDROID_ACHIEVEMENT_COUNT = 20;

template <class Row, class KeyOf>
void AddFirstWins(platform::OrderedMap<std::string, Row>& map, const std::vector<Row>* rows, KeyOf keyOf) {
    if (rows) AddRowsFirstWins(map, *rows, keyOf);
}

// The level a lookup miss is logged at.
constexpr platform::LogLevel AS_ERROR = platform::LogLevel::Error;
constexpr platform::LogLevel AS_INFO = platform::LogLevel::Info;

void SetAll(SaveData::BoolMap& map, bool value) {
    for (std::size_t i = 0; i < map.Size(); ++i) map.ValueAt(i) = value;
}

}  // namespace

// The entry under key, or null after logging `miss` + key: the one shape of every lookup miss.
template <class Map>
auto GameData::FindOrLog(const Map& map, const std::string& key, platform::LogLevel level,
                         std::string_view miss) const -> decltype(map.Find(key)) {
    auto found = map.Find(key);
    if (!found) GetLog().Write(level, std::string(miss) + key);
    return found;
}

void GameData::AssignAndSave(SaveData::BoolMap& map, const std::string& key, bool value,
                             std::string_view miss) {
    if (!map.Assign(key, value)) {
        GetLog().Error(std::string(miss) + key);
        return;
    }
    Save();
}

// ---- creation ----

void GameData::Awake() {
    if (auto* manager = GetComponent<SaveDataManager>()) dataManager = manager->HandleAs<SaveDataManager>();
    if (instance && instance != this) {
        // The first instance stays; this copy came with a reloaded scene.
        GetEngine().Destroy(Object());
        return;
    }
    instance = this;
    GetEngine().OnShutdown([self = this] {
        if (instance == self) instance = nullptr;
    });
    if (SaveDataManager* manager = dataManager.Get()) {
        savedata = manager->LoadData();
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

void GameData::Save() {
    if (SaveDataManager* manager = dataManager.Get()) manager->SaveData();
}

void GameData::SetInitData() {
    platform::Engine& engine = GetEngine();
    auto rows = [](const auto* table) { return table ? &table->list : nullptr; };

    AddFirstWins(scene_dic, rows(LoadTable<SceneData>(engine, tables::SCENE_DATA)),
                 [](const SceneData::Param& r) -> const std::string& { return r.scene_key; });

    if (const FlgData* flags = LoadTable<FlgData>(engine, tables::FLG_DATA))
        for (const auto& r : flags->list) savedata.event_flg_data.TryInsert(r.flg_key, false);

    AddFirstWins(event_list_dic, rows(LoadTable<EventNameData>(engine, tables::EVENT_NAME_DATA)),
                 [](const EventNameData::Param& r) -> const std::string& { return r.event_name; });

    if (const ItemData* items = LoadTable<ItemData>(engine, tables::ITEM_DATA)) {
        AddRowsFirstWins(item_data_dic, items->list,
                         [](const ItemData::Param& r) -> const std::string& { return r.item_key; });
        for (const auto& r : items->list) savedata.has_item_data.TryInsert(r.item_key, false);
    }

    if (const ArchiveData* archives = LoadTable<ArchiveData>(engine, tables::ARCHIVE_DATA)) {
        AddRowsFirstWins(archive_data_dic, archives->list,
                         [](const ArchiveData::Param& r) -> const std::string& { return r.archive_key; });
        for (const auto& r : archives->list) {
            savedata.has_archive_data.TryInsert(r.archive_key, false);
            savedata.read_file.TryInsert(r.archive_key, false);
        }
    }

    AddFirstWins(place_data_dic, rows(LoadTable<PlaceData>(engine, tables::PLACE_DATA)),
                 [](const PlaceData::Param& r) -> const std::string& { return r.place_key; });

    if (const HintData* hints = LoadTable<HintData>(engine, tables::HINT_DATA)) {
        AddRowsFirstWins(hint_dic, hints->list,
                         [](const HintData::Param& r) -> const std::string& { return r.no; });
        for (const auto& r : hints->list) savedata.used_hint.TryInsert(r.no, false);
    }

    if (const AchievementData* achievements = LoadTable<AchievementData>(engine, tables::ACHIEVEMENT_DATA)) {
        AddRowsFirstWins(achievement_dic, achievements->list,
                         [](const AchievementData::Param& r) -> const std::string& { return r.no; });
        for (const auto& r : achievements->list) savedata.is_achievement.TryInsert(r.no, false);
    }

    for (int i = 1; i <= ANDROID_ACHIEVEMENT_COUNT; ++i)
        android_achievement.TryInsert(std::to_string(i), "sorelume.achievement." + std::to_string(i));

    Save();
}

// ---- properties ----

void GameData::SetSceneString(std::string value) {
    savedata.scene = std::move(value);
    Save();
}

void GameData::SetSetItem(std::string value) {
    savedata.set_item = std::move(value);
    Save();
}

void GameData::SetIsBGM(bool value) {
    savedata.isBGM = value;
    Save();
}

void GameData::SetIsSE(bool value) {
    savedata.isSE = value;
    Save();
}

void GameData::SetIsVIBRATE(bool value) {
    savedata.isVIBRATE = value;
    Save();
}

void GameData::SetMailNo(int value) {
    savedata.mail_no = value < 5 ? value : 0;
    Save();
}

void GameData::SetADsTime(const platform::DateTime& value) {
    savedata.ads_time = value;
    Save();
}

void GameData::SetClearCount(int value) {
    savedata.clear_count = value;
    Save();
}

void GameData::SetDiagnosisPlace(std::string value) {
    savedata.diagnosisPlace = std::move(value);
    Save();
}

void GameData::SetMGameSceneString(std::string value) {
    savedata.mGameScene = std::move(value);
    Save();
}

// ---- views and places ----

namespace {

platform::OrderedMap<int, std::string> PlaceScenes(
    const platform::OrderedMap<std::string, SceneData::Param>& dic, const std::string& place_name,
    platform::Log& log) {
    platform::OrderedMap<int, std::string> out;
    for (const auto& [key, row] : dic) {
        if (row.prefab_pass != place_name) continue;
        if (!out.Insert(row.scene_no, key))
            log.Error("scene number " + std::to_string(row.scene_no) + " given twice in place " + place_name +
                      ": " + key + " is left out");
    }
    return out;
}

}  // namespace

std::string GameData::GetNowPlaceKey() const {
    const auto* row = FindOrLog(scene_dic, savedata.scene, AS_ERROR, "scene key not in table: ");
    return row ? row->prefab_pass : std::string();
}

std::string GameData::NowMapFloorOf(const std::string& placeKey) const {
    const PlaceData::Param* place = place_data_dic.Find(placeKey);
    if (!place) {
        GetLog().Error("そのシーンの場所がないよー");
        return {};
    }
    return place->place_floor;
}

std::string GameData::GetNowMapFloor() const {
    if (!scene_dic.Contains(savedata.scene)) {
        GetLog().Error("scene key not in table: " + savedata.scene);
        return {};
    }
    return NowMapFloorOf(GetNowPlaceKey());
}

platform::OrderedMap<int, std::string> GameData::GetPlaceSceneArray(const std::string& place_name) const {
    return PlaceScenes(scene_dic, place_name, GetLog());
}

bool GameData::IsSceneDecisionFlg(const std::string& scene_name) const {
    const SceneData::Param* row = scene_dic.Find(scene_name);
    if (!row) {
        GetLog().Error("そのシーンないっす");
        return true;
    }
    const std::string& f = row->scene_decisioin_flg;
    if (f.empty()) return true;
    // The line comes first; a flag missing from the record is then reported by GetEventFlg.
    const bool* value = savedata.event_flg_data.Find(f);
    GetLog().Info("flg_name:" + f + " " + (value && *value ? "True" : "False"));
    return GetEventFlg(f);
}

std::string GameData::GetMGameNowPlaceKey() const {
    const auto* row = FindOrLog(mGameSceneDic, savedata.mGameScene, AS_ERROR, "scene key not in table: ");
    return row ? row->prefab_pass : std::string();
}

std::string GameData::GetMGameNowMapFloor() const {
    if (!mGameSceneDic.Contains(savedata.mGameScene)) {
        GetLog().Error("scene key not in table: " + savedata.mGameScene);
        return {};
    }
    return NowMapFloorOf(GetMGameNowPlaceKey());
}

platform::OrderedMap<int, std::string> GameData::GetMGamePlaceSceneArray(
    const std::string& place_name) const {
    return PlaceScenes(mGameSceneDic, place_name, GetLog());
}

// ---- touch definitions ----

const std::vector<std::string>* GameData::GetEventScene(const std::string& key) const {
    const EventNameData::Param* row = event_list_dic.Find(key);
    if (!row) {
        GetLog().Error("あれーキーないよー:" + key + ": prefab出しっぱ気をつけてー");
        return nullptr;
    }
    return &row->scene_array;
}

std::string GameData::GetStartEventFlg(const std::string& key) const {
    const auto* row = FindOrLog(event_list_dic, key, AS_INFO, "あれーキーないよー:");
    return row ? row->limit_flg : std::string();
}

std::string GameData::GetStartEventNotFlg(const std::string& key) const {
    const auto* row = FindOrLog(event_list_dic, key, AS_INFO, "あれーキーないよー:");
    return row ? row->limit_flg_nothing : std::string();
}

std::string GameData::GetTextEventContext(const std::string& key) const {
    const auto* row = FindOrLog(event_list_dic, key, AS_INFO, "あれーテキストキーないよー:");
    return row ? row->context : std::string();
}

int GameData::GetEventTouchCount(const std::string& key) const {
    const auto* row = FindOrLog(event_list_dic, key, AS_INFO, "あれーキーないよー:");
    return row ? row->touch_count : 0;
}

// ---- story flags ----

void GameData::SetEventFlg(const std::string& flg_name) {
    GetLog().Info("sssss" + flg_name);
    AssignAndSave(savedata.event_flg_data, flg_name, true, "イベントフラグない:");
}

bool GameData::GetEventFlg(const std::string& flg_name) const {
    const auto* value = FindOrLog(savedata.event_flg_data, flg_name, AS_ERROR, "イベントフラグない:");
    return value ? *value : false;
}

void GameData::SendAnalytics(const std::string&) {}

// ---- items ----

void GameData::SetItemGet(const std::string& item_name) {
    AssignAndSave(savedata.has_item_data, item_name, true, "アイテムフラグない:");
}

void GameData::DeleteItem(const std::string& item_name) {
    AssignAndSave(savedata.has_item_data, item_name, false, "アイテムフラグない:");
}

bool GameData::GetItem(const std::string& item_name) const {
    const bool* owned = savedata.has_item_data.Find(item_name);
    return owned && *owned;
}

std::string GameData::GetItemDetailContext(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_ERROR, "アイテムない:");
    return row ? row->item_content : std::string();
}

std::string GameData::GetItemDetailName(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_ERROR, "アイテムない:");
    return row ? row->item_name : std::string();
}

const std::vector<std::string>* GameData::GetItemUseEvent(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_INFO, "アイテムない:");
    return row ? &row->use_event_array : nullptr;
}

std::string GameData::GetMatchItemKey(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_INFO, "アイテムない:");
    return row ? row->match_item : std::string();
}

std::string GameData::GetMatchedItemName(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_INFO, "アイテムない:");
    return row ? row->matched_item_name : std::string();
}

bool GameData::isDeleteMatchedItem(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_INFO, "アイテムない:");
    return row ? row->isDeleteInMatch : false;
}

std::string GameData::GetMatchItemEvent(const std::string& item_name) const {
    const auto* row = FindOrLog(item_data_dic, item_name, AS_ERROR, "アイテムフラグない:");
    return row ? row->match_event : std::string();
}

// ---- archives ----

void GameData::SetArchiveGet(const std::string& archive_name) {
    if (!archive_data_dic.Contains(archive_name)) {
        GetLog().Error("アーカイブフラグない:" + archive_name);
        return;
    }
    // Not saved here: the next change that saves writes it.
    savedata.has_archive_data.Ref(archive_name) = true;
}

bool GameData::GetArchive(const std::string& archive_name) const {
    const bool* owned = savedata.has_archive_data.Find(archive_name);
    return owned && *owned;
}

bool GameData::ReadFile(const std::string& no) const {
    const auto* read = FindOrLog(savedata.read_file, no, AS_ERROR, "アーカイブない:");
    return read ? *read : false;
}

void GameData::SetReadFile(const std::string& no) {
    AssignAndSave(savedata.read_file, no, true, "アーカイブない:");
}

// ---- hints ----

std::string GameData::GetHintTitle(const std::string& no) const {
    const auto* row = FindOrLog(hint_dic, no, AS_ERROR, "ヒントナンバーない:");
    return row ? row->title : std::string();
}

std::string GameData::GetHintContent(const std::string& no) const {
    const auto* row = FindOrLog(hint_dic, no, AS_ERROR, "ヒントナンバーない:");
    return row ? row->content : std::string();
}

std::string GameData::GetHintMagatama(const std::string& no) const {
    const auto* row = FindOrLog(hint_dic, no, AS_ERROR, "ヒントナンバーない:");
    return row ? row->magatama_count : std::string();
}

bool GameData::IsHintRelease(const std::string& no) const {
    const auto* bought = FindOrLog(savedata.used_hint, no, AS_ERROR, "ヒントナンバーない:");
    return bought ? *bought : false;
}

void GameData::SetHintRelease(const std::string& no) {
    AssignAndSave(savedata.used_hint, no, true, "ヒントナンバーない:");
}

// ---- magatama ----

void GameData::AddFreeMagatama(int add_count) {
    savedata.free_magatama += add_count;
    Save();
}

void GameData::AddPayMagatama(int add_count) {
    savedata.pay_magatama += add_count;
    Save();
}

void GameData::SetPayMagatama(int magatama) {
    savedata.pay_magatama = magatama;
    Save();
}

void GameData::ReduceMagatama(int reduce_count) {
    // In 64 bits so that large balances cannot overflow the comparison.
    const int64_t free = savedata.free_magatama;
    const int64_t pay = savedata.pay_magatama;
    if (free + pay < reduce_count) {
        GetLog().Error("マガタマたりない:");
        return;
    }
    if (free >= reduce_count) {
        savedata.free_magatama = static_cast<int32_t>(free - reduce_count);
    } else {
        savedata.free_magatama = 0;
        savedata.pay_magatama = static_cast<int32_t>(pay - (reduce_count - free));
        const std::string balance = std::to_string(savedata.pay_magatama);
        GetLog().Info("pay_magatama:" + balance);
        if (MagatamaReporter* reporter = GetEngine().GetService<MagatamaReporter>()) {
            platform::Handle<GameData> self = HandleAs<GameData>();
            reporter->SetMagatamaCount(balance, [self](std::string response) {
                if (GameData* g = self.Get()) g->SetMagatamaCountSuccess(response);
            });
        }
    }
    Save();
}

void GameData::SetMagatamaCountSuccess(const std::string&) {}

void GameData::InitFreeMagatamaData() {
    savedata.free_magatama = 0;
    Save();
}

// ---- achievements ----

void GameData::SetAchievement(const std::string& no) {
    AssignAndSave(savedata.is_achievement, no, true, "達成率フラグない:");
}

bool GameData::IsAchievement(const std::string& no) const {
    const auto* reached = FindOrLog(savedata.is_achievement, no, AS_ERROR, "達成率フラグない:");
    return reached ? *reached : false;
}

std::string GameData::GetAndroidAchievementID(const std::string& id) const {
    const auto* platformId = FindOrLog(android_achievement, id, AS_ERROR, "Android実績IDがない:");
    return platformId ? *platformId : std::string();
}

// ---- resets ----

void GameData::AllInit() {
    savedata.scene = "SCENE_OP";
    InitFlgData();
    InitItemData();
    InitAchievementData();
    InitReadFileData();
    SetSetItem("");
    SetMailNo(0);
    SetDiagnosisPlace("");
    Save();
}

void GameData::InitFlgData() {
    SetAll(savedata.event_flg_data, false);
}

void GameData::InitItemData() {
    SetAll(savedata.has_item_data, false);
    SetAll(savedata.has_archive_data, false);
}

void GameData::InitAchievementData() {
    SetAll(savedata.is_achievement, false);
}

void GameData::InitReadFileData() {
    SetAll(savedata.read_file, false);
}

// ---- mini game run state ----

void GameData::SetMiniGameInitData() {
    const SceneData* scenes = LoadTable<SceneData>(GetEngine(), tables::MINI_GAME_SCENE_DATA);
    SetMGameSceneString("SCENE_LOBBY");
    AddFirstWins(mGameSceneDic, scenes ? &scenes->list : nullptr,
                 [](const SceneData::Param& r) -> const std::string& { return r.scene_key; });
    playTime = 0;
    keyPlaceDic.Clear();
    eventPlaceDic.Clear();
}

void GameData::SetKeyPlaceList(int no) {
    if (!keyPlaceDic.Insert(no, false))
        GetLog().Error("mini game scalpel place listed twice: " + std::to_string(no));
}

void GameData::SetKeyFlg(int no) {
    keyPlaceDic.Ref(no) = true;
}

void GameData::SetEventPlaceList(int no) {
    if (!eventPlaceDic.Insert(no, false))
        GetLog().Error("mini game horror place listed twice: " + std::to_string(no));
}

void GameData::SetEventPlaceFlg(int no) {
    eventPlaceDic.Ref(no) = true;
}
