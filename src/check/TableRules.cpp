// The tables: each loads through the game's loader and its keys are indexed for every other rule.
// The tables whose readers have no rules of their own yet are checked here too: the achievements (the
// saved record, the endings' record screen) and the developer data (the scene list).
#include "check/Context.h"
#include "check/Rules.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "state/GameData.h"

namespace check {
namespace {

// The game state reads the tables when it wakes and makes its tracker when it starts.
constexpr std::array<FixedLoad, 9> LOADS = {{
    {"GameData", tables::SCENE_DATA},
    {"GameData", tables::FLG_DATA},
    {"GameData", tables::EVENT_NAME_DATA},
    {"GameData", tables::ITEM_DATA},
    {"GameData", tables::ARCHIVE_DATA},
    {"GameData", tables::PLACE_DATA},
    {"GameData", tables::HINT_DATA},
    {"GameData", tables::ACHIEVEMENT_DATA},
    {"GameData", GameData::ANALYTICS_TEMPLATE},
}};

// Indexes a table's rows by key; an empty key, and a key again where the game keeps the first row,
// are reported (a flag listed twice only seeds one flag: a warning).
template <class Row>
void Keys(Context& c, KeySet& set, const std::vector<Row>& rows, std::string_view table, std::string_view column,
          std::string Row::*key, bool firstWins) {
    set.present = true;
    const std::string file = TableFile(table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& k = rows[i].*key;
        if (k.empty()) {
            c.Add(Level::Error, {file, ColAt(i, column)}, "the row has no key");
            continue;
        }
        auto [it, fresh] = set.rows.emplace(k, i);
        if (!fresh)
            c.Add(firstWins ? Level::Error : Level::Warning, {file, ColAt(i, column)},
                  Quote(k) + " again (first at " + RowAt(it->second) + ")" +
                      (firstWins ? ": the game keeps the first row, this one is never used" : ""));
    }
}

void LoadTables(Context& c) {
    Catalogue& t = c.tables;
    Probes& files = c.files;
    t.sceneTable = files.Table<SceneData>(tables::SCENE_DATA);
    t.miniSceneTable = files.Table<SceneData>(tables::MINI_GAME_SCENE_DATA);
    t.flagTable = files.Table<FlgData>(tables::FLG_DATA);
    t.nameTable = files.Table<EventNameData>(tables::EVENT_NAME_DATA);
    t.itemTable = files.Table<ItemData>(tables::ITEM_DATA);
    t.archiveTable = files.Table<ArchiveData>(tables::ARCHIVE_DATA);
    t.placeTable = files.Table<PlaceData>(tables::PLACE_DATA);
    t.hintTable = files.Table<HintData>(tables::HINT_DATA);
    t.achievementTable = files.Table<AchievementData>(tables::ACHIEVEMENT_DATA);
    t.eventTable = files.Table<EventData>(tables::EVENT_DATA);
    t.dbgTable = files.Table<DBGData>(tables::DBG_DATA);

    // A table that does not load is reported where it fails; what names its keys is not checked.
    if (t.sceneTable)
        Keys(c, t.scenes, t.sceneTable->list, tables::SCENE_DATA, "scene_key", &SceneData::Param::scene_key, true);
    if (t.miniSceneTable)
        Keys(c, t.miniScenes, t.miniSceneTable->list, tables::MINI_GAME_SCENE_DATA, "scene_key",
             &SceneData::Param::scene_key, true);
    if (t.flagTable) Keys(c, t.flags, t.flagTable->list, tables::FLG_DATA, "flg_key", &FlgData::Param::flg_key, false);
    if (t.nameTable)
        Keys(c, t.names, t.nameTable->list, tables::EVENT_NAME_DATA, "event_name", &EventNameData::Param::event_name,
             true);
    if (t.itemTable) Keys(c, t.items, t.itemTable->list, tables::ITEM_DATA, "item_key", &ItemData::Param::item_key, true);
    if (t.archiveTable)
        Keys(c, t.archives, t.archiveTable->list, tables::ARCHIVE_DATA, "archive_key",
             &ArchiveData::Param::archive_key, true);
    if (t.placeTable)
        Keys(c, t.places, t.placeTable->list, tables::PLACE_DATA, "place_key", &PlaceData::Param::place_key, true);
    if (t.hintTable) Keys(c, t.hints, t.hintTable->list, tables::HINT_DATA, "no", &HintData::Param::no, true);
    if (t.achievementTable)
        Keys(c, t.achievements, t.achievementTable->list, tables::ACHIEVEMENT_DATA, "no", &AchievementData::Param::no,
             true);
    t.events.present = t.eventTable != nullptr;
    if (t.eventTable)
        for (const auto& [key, positions] : t.eventTable->rowsByEvent) t.events.rows.emplace(key, positions.front());

    // An event template may sit in the folder of any place a view or the map names, or of a cutscene.
    for (const auto& [key, row] : t.places.rows) t.templatePlaces.insert(key);
    if (t.sceneTable)
        for (const auto& s : t.sceneTable->list)
            if (!s.prefab_pass.empty()) t.templatePlaces.insert(s.prefab_pass);
    for (std::string_view p : events::CUTSCENE_PLACES) t.templatePlaces.insert(std::string(p));
}

void CheckAchievements(Context& c) {
    const AchievementData* table = c.tables.achievementTable;
    if (!table) return;
    const std::string file = TableFile(tables::ACHIEVEMENT_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const AchievementData::Param& a = table->list[i];
        // The record screen draws a number from 1 to the row count and looks it up.
        if (a.no != std::to_string(i + 1))
            c.Add(Level::Error, {file, ColAt(i, "no")},
                  Quote(a.no) + " breaks the numbering: row " + std::to_string(i + 1) + " must be " +
                      Quote(std::to_string(i + 1)));
        if (!event_args::ParseWhole(a.point))
            c.Add(Level::Error, {file, ColAt(i, "point")}, Quote(a.point) + " is not a whole number");
    }
}

void CheckDeveloperData(Context& c) {
    const DBGData* table = c.tables.dbgTable;
    if (!table) return;
    const std::string file = TableFile(tables::DBG_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const DBGData::Param& d = table->list[i];
        c.Resolve({file, ColAt(i, "event_key")}, Names::Scene, d.event_key);
        for (std::size_t k = 0; k < d.item_flg_array.size(); ++k) {
            const std::string& key = d.item_flg_array[k];
            if (key.empty()) continue;
            c.Resolve({file, ColAt(i, "item_flg_array") + "/" + std::to_string(k)},
                      key.starts_with("archive") ? Names::Archive : Names::Item, key);
        }
        for (std::size_t k = 0; k < d.flg_array.size(); ++k)
            c.Resolve({file, ColAt(i, "flg_array") + "/" + std::to_string(k)}, Names::Flag, d.flg_array[k]);
    }
}

void Check(Context& c) {
    LoadTables(c);
    CheckAchievements(c);
    CheckDeveloperData(c);
}

}  // namespace

constinit const Rules TABLE_RULES = {"tables", Check, {}, {}, {}, LOADS};

}  // namespace check
