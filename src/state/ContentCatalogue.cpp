/*
 * Turns the content tables into maps by key and answers lookups on them. Load fills the start maps
 * and hands back the tables the record also needs; AddMiniGameScenes fills a separate map of views
 * later. A single-row lookup that misses logs the fact and returns an empty text, zero, false or
 * null, so callers need no row of their own but must read the log to tell a miss from an empty
 * field. View lookups come in pairs, one for each map of views, with a shared routine behind each
 * pair.
 */
#include "state/ContentCatalogue.h"

#include "platform/Engine.h"
#include "state/FindOrLog.h"
#include "state/LogMarkers.h"

using namespace state_log;

namespace {

constexpr int ANDROID_ACHIEVEMENT_COUNT = 20;

// The level a lookup miss is logged at.
constexpr platform::LogLevel AS_ERROR = platform::LogLevel::Error;
// The level affects only the log; what a getter returns on a miss does not depend on it.
constexpr platform::LogLevel AS_INFO = platform::LogLevel::Info;

template <class Row, class KeyOf>
void AddFirstWins(platform::OrderedMap<std::string, Row>& map, const std::vector<Row>* rows, KeyOf keyOf) {
    // A null pointer adds nothing, so a missing table leaves its map as it was and the remaining
    // tables still load.
    if (rows) AddRowsFirstWins(map, *rows, keyOf);
}

template <class Table>
const std::vector<typename Table::Param>* RowsOf(const Table* table) {
    // Points into the table itself, so the result is usable only while the table lives.
    return table ? &table->list : nullptr;
}

// Shared by Load and AddMiniGameScenes, so both maps of views are keyed alike.
const std::string& SceneKey(const SceneData::Param& r) {
    return r.scene_key;
}

platform::OrderedMap<int, std::string> PlaceScenes(
    const platform::OrderedMap<std::string, SceneData::Param>& dic, const std::string& place_name,
    platform::Log& log) {
    platform::OrderedMap<int, std::string> out;
    for (const auto& [key, row] : dic) {
        // A view names its place in prefab_pass. A place without views gives an empty result, and
        // nothing is logged for it.
        if (row.prefab_pass != place_name) continue;
        // Insert refuses a number already taken. If views A, B and C of one place have the numbers
        // 1, 2 and 1, the result holds 1 for A and 2 for B, and C is logged.
        if (!out.Insert(row.scene_no, key))
            log.Error("scene number " + std::to_string(row.scene_no) + " given twice in place " + place_name +
                      ": " + key + " is left out");
    }
    return out;
}

}  // namespace

ContentCatalogue::RecordTables ContentCatalogue::Load(platform::Engine& engine) {
    RecordTables loaded;
    AddFirstWins(scene_dic, RowsOf(LoadTable<SceneData>(engine, tables::SCENE_DATA)), SceneKey);
    // Flags get no map here; the table is only handed back to the caller.
    loaded.flags = LoadTable<FlgData>(engine, tables::FLG_DATA);
    AddFirstWins(event_list_dic, RowsOf(LoadTable<EventNameData>(engine, tables::EVENT_NAME_DATA)),
                 [](const EventNameData::Param& r) -> const std::string& { return r.event_name; });
    // Kept in the result as well as mapped, because the caller gets the table and the lookups use
    // the map.
    loaded.items = LoadTable<ItemData>(engine, tables::ITEM_DATA);
    AddFirstWins(item_data_dic, RowsOf(loaded.items),
                 [](const ItemData::Param& r) -> const std::string& { return r.item_key; });
    loaded.archives = LoadTable<ArchiveData>(engine, tables::ARCHIVE_DATA);
    AddFirstWins(archive_data_dic, RowsOf(loaded.archives),
                 [](const ArchiveData::Param& r) -> const std::string& { return r.archive_key; });
    AddFirstWins(place_data_dic, RowsOf(LoadTable<PlaceData>(engine, tables::PLACE_DATA)),
                 [](const PlaceData::Param& r) -> const std::string& { return r.place_key; });
    // Hints, like achievements below, are keyed by their number as text, so lookups must spell it
    // as the table does.
    loaded.hints = LoadTable<HintData>(engine, tables::HINT_DATA);
    AddFirstWins(hint_dic, RowsOf(loaded.hints),
                 [](const HintData::Param& r) -> const std::string& { return r.no; });
    loaded.achievements = LoadTable<AchievementData>(engine, tables::ACHIEVEMENT_DATA);
    AddFirstWins(achievement_dic, RowsOf(loaded.achievements),
                 [](const AchievementData::Param& r) -> const std::string& { return r.no; });

    // Both ends are included and the numbers are not padded: the seventh key is "7", not "07".
    for (int i = 1; i <= ANDROID_ACHIEVEMENT_COUNT; ++i)
        android_achievement.TryInsert(std::to_string(i), "sorelume.achievement." + std::to_string(i));
    // The result holds plain pointers to tables it does not own, so the caller must not delete
    // them.
    return loaded;
}

void ContentCatalogue::AddMiniGameScenes(const SceneData* scenes) {
    // A map of its own lets a mini game view share a key with a main view without either hiding
    // the other.
    AddFirstWins(mGameSceneDic, RowsOf(scenes), SceneKey);
}

// ---- views and places ----

std::string ContentCatalogue::PlaceKeyIn(const Dic<SceneData::Param>& views, const std::string& scene,
                                         platform::Log& log) const {
    const auto* row = FindOrLog(views, scene, log, AS_ERROR, SCENE_NOT_IN_TABLE);
    // The text is returned by value, so callers may keep it even if content later changes the
    // entry.
    return row ? row->prefab_pass : std::string();
}

std::string ContentCatalogue::MapFloorIn(const Dic<SceneData::Param>& views, const std::string& scene,
                                         platform::Log& log) const {
    // The floor takes two steps: from the view to its place key, then from that key to the place.
    // Each step has its own message, so the log shows which table lacks the row.
    const SceneData::Param* view = views.Find(scene);
    if (!view) {
        log.Error(std::string(SCENE_NOT_IN_TABLE) + scene);
        return {};
    }
    // Places come from the same map for main and mini game views, so prefab_pass must match a
    // place_key there. A view with "WC" in it, for example, gets the place_floor of the "WC" row.
    const PlaceData::Param* place = place_data_dic.Find(view->prefab_pass);
    if (!place) {
        log.Error(NO_SCENE_PLACE);
        return {};
    }
    return place->place_floor;
}

std::string ContentCatalogue::PlaceKeyOf(const std::string& scene, platform::Log& log) const {
    return PlaceKeyIn(scene_dic, scene, log);
}

std::string ContentCatalogue::MiniGamePlaceKeyOf(const std::string& scene, platform::Log& log) const {
    return PlaceKeyIn(mGameSceneDic, scene, log);
}

std::string ContentCatalogue::MapFloorOf(const std::string& scene, platform::Log& log) const {
    return MapFloorIn(scene_dic, scene, log);
}

std::string ContentCatalogue::MiniGameMapFloorOf(const std::string& scene, platform::Log& log) const {
    return MapFloorIn(mGameSceneDic, scene, log);
}

platform::OrderedMap<int, std::string> ContentCatalogue::PlaceSceneArray(const std::string& place,
                                                                         platform::Log& log) const {
    // The map is built anew on each call by walking all views, so a caller needing it repeatedly
    // should keep the result.
    return PlaceScenes(scene_dic, place, log);
}

platform::OrderedMap<int, std::string> ContentCatalogue::MiniGamePlaceSceneArray(const std::string& place,
                                                                                 platform::Log& log) const {
    return PlaceScenes(mGameSceneDic, place, log);
}

// ---- touch definitions ----

const std::vector<std::string>* ContentCatalogue::GetEventScene(const std::string& key,
                                                                platform::Log& log) const {
    const EventNameData::Param* row = event_list_dic.Find(key);
    if (!row) {
        // The message puts the key between two markers, which is why this lookup does not go
        // through FindOrLog.
        log.Error(std::string(NO_TOUCH_KEY) + key + std::string(NO_TOUCH_KEY_PREFAB));
        return nullptr;
    }
    // Points into the map's row, so later changes to the entry show through it, and it must not
    // outlive the entry.
    return &row->scene_array;
}

std::string ContentCatalogue::GetStartEventFlg(const std::string& key, platform::Log& log) const {
    const auto* row = FindOrLog(event_list_dic, key, log, AS_INFO, NO_TOUCH_KEY);
    // A missing row and a row with no flag both give the empty text; only the log tells them
    // apart.
    return row ? row->limit_flg : std::string();
}

std::string ContentCatalogue::GetStartEventNotFlg(const std::string& key, platform::Log& log) const {
    const auto* row = FindOrLog(event_list_dic, key, log, AS_INFO, NO_TOUCH_KEY);
    return row ? row->limit_flg_nothing : std::string();
}

std::string ContentCatalogue::GetTextEventContext(const std::string& key, platform::Log& log) const {
    // Uses the same map as the touch getters but logs a marker of its own, so a missing text can
    // be told from a missing touch definition.
    const auto* row = FindOrLog(event_list_dic, key, log, AS_INFO, NO_TEXT_KEY);
    return row ? row->context : std::string();
}

int ContentCatalogue::GetEventTouchCount(const std::string& key, platform::Log& log) const {
    const auto* row = FindOrLog(event_list_dic, key, log, AS_INFO, NO_TOUCH_KEY);
    // Zero may mean a missing row or a row whose count is zero.
    return row ? row->touch_count : 0;
}

// ---- items ----

std::string ContentCatalogue::GetItemDetailContext(const std::string& item, platform::Log& log) const {
    const auto* row = FindOrLog(item_data_dic, item, log, AS_ERROR, NO_ITEM);
    return row ? row->item_content : std::string();
}

std::string ContentCatalogue::GetItemDetailName(const std::string& item, platform::Log& log) const {
    const auto* row = FindOrLog(item_data_dic, item, log, AS_ERROR, NO_ITEM);
    return row ? row->item_name : std::string();
}

const std::vector<std::string>* ContentCatalogue::GetItemUseEvent(const std::string& item,
                                                                  platform::Log& log) const {
    const auto* row = FindOrLog(item_data_dic, item, log, AS_INFO, NO_ITEM);
    // Null means the item is unknown, while an empty list means it is known but has no events;
    // callers must check for null before reading.
    return row ? &row->use_event_array : nullptr;
}

std::string ContentCatalogue::GetMatchItemKey(const std::string& item, platform::Log& log) const {
    // This getter and the other match getters each look up the row afresh, so asking several of
    // them about one unknown item logs a miss for each call.
    const auto* row = FindOrLog(item_data_dic, item, log, AS_INFO, NO_ITEM);
    return row ? row->match_item : std::string();
}

std::string ContentCatalogue::GetMatchedItemName(const std::string& item, platform::Log& log) const {
    const auto* row = FindOrLog(item_data_dic, item, log, AS_INFO, NO_ITEM);
    return row ? row->matched_item_name : std::string();
}

bool ContentCatalogue::isDeleteMatchedItem(const std::string& item, platform::Log& log) const {
    const auto* row = FindOrLog(item_data_dic, item, log, AS_INFO, NO_ITEM);
    // An unknown item reads as one that is not to be deleted.
    return row ? row->isDeleteInMatch : false;
}

std::string ContentCatalogue::GetMatchItemEvent(const std::string& item, platform::Log& log) const {
    // The game's own wording: this miss names the item flag, not the item.
    const auto* row = FindOrLog(item_data_dic, item, log, AS_ERROR, NO_ITEM_FLG);
    return row ? row->match_event : std::string();
}

// ---- hints and achievements ----

std::string ContentCatalogue::GetHintTitle(const std::string& no, platform::Log& log) const {
    const auto* row = FindOrLog(hint_dic, no, log, AS_ERROR, NO_HINT);
    // An unknown hint number shows as an empty title, and asking for its content as well logs a
    // second error.
    return row ? row->title : std::string();
}

std::string ContentCatalogue::GetHintContent(const std::string& no, platform::Log& log) const {
    const auto* row = FindOrLog(hint_dic, no, log, AS_ERROR, NO_HINT);
    return row ? row->content : std::string();
}

std::string ContentCatalogue::GetHintMagatama(const std::string& no, platform::Log& log) const {
    const auto* row = FindOrLog(hint_dic, no, log, AS_ERROR, NO_HINT);
    // The count is handed out as text, so a caller wanting a number must convert it and be ready
    // for the empty text on a miss.
    return row ? row->magatama_count : std::string();
}

std::string ContentCatalogue::GetAndroidAchievementID(const std::string& id, platform::Log& log) const {
    // The map holds the platform id itself and not a table row, hence the dereference below. With
    // only the entries Load makes, "20" is found and "21" is logged as an error.
    const auto* platformId = FindOrLog(android_achievement, id, log, AS_ERROR, NO_ANDROID_ACHIEVEMENT);
    return platformId ? *platformId : std::string();
}
