// The rooms: the views the room builder draws (SceneData, MiniGameSceneData) and the touch definitions
// that decide when a touch target takes a tap (EventNameData).
#include "check/Context.h"
#include "check/Rules.h"
#include "events/ResourcePaths.h"
#include "events/ViewSetup.h"

namespace check {
namespace {

void CheckViews(Context& c, const KeySet& set, const SceneData* table, bool story) {
    if (!table) return;
    const std::string file = TableFile(story ? tables::SCENE_DATA : tables::MINI_GAME_SCENE_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const SceneData::Param& s = table->list[i];
        if (auto it = set.rows.find(s.scene_key); it == set.rows.end() || it->second != i) continue;  // never used
        auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
        c.Resolve(at("prefab_pass"), Names::Place, s.prefab_pass);
        if (!s.scene_decisioin_flg.empty()) c.ReadCondition(at("scene_decisioin_flg"), s.scene_decisioin_flg);
        // The mini game's touch templates have their own folder.
        const std::string touchFolder = story ? "Prefab/Touch/" : "Prefab/MiniGame/Touch/";
        if (!s.touch_prefab.empty())
            c.Resolve(at("touch_prefab"), Names::Template, touchFolder + s.touch_prefab);
        if (!s.bgm_name.empty()) c.Resolve(at("bgm_name"), Names::Sound, s.bgm_name);
        if (s.IsFlat()) {
            c.Sprite(at("texture_name"), {ViewSetup::FLAT_ATLAS, ViewSetup::FLAT_ATLAS_2}, s.texture_name);
        } else {
            c.Resolve(at("texture_name"), Names::Texture, events::BackgroundPath(s.texture_name));
        }
        // The mini game's views start the mini game's own events.
        if (story && !s.event_key.empty()) c.Resolve(at("event_key"), Names::Event, s.event_key);
    }
}

void CheckTouchDefinitions(Context& c) {
    const EventNameData* table = c.tables.nameTable;
    if (!table) return;
    const std::string file = TableFile(tables::EVENT_NAME_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const EventNameData::Param& d = table->list[i];
        auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
        if (d.scene_array.empty()) {
            c.Add(Level::Error, at("scene_array"), "the list is empty: give one scene key, or \"\" for every scene");
        } else if (!d.scene_array.front().empty()) {
            for (std::size_t k = 0; k < d.scene_array.size(); ++k)
                c.Resolve({file, ColAt(i, "scene_array") + "/" + std::to_string(k)}, Names::Scene, d.scene_array[k]);
        }
        if (!d.limit_flg.empty()) {
            c.Resolve(at("limit_flg"), Names::Flag, d.limit_flg);
            c.graph.FlagRead(d.limit_flg, at("limit_flg"));
        }
        if (!d.limit_flg_nothing.empty()) c.ReadCondition(at("limit_flg_nothing"), d.limit_flg_nothing);
        if (d.event_name.starts_with("TEXT_") && d.context.empty())
            c.Add(Level::Error, at("context"), "a TEXT_ target needs the text it shows");
    }
}

void Check(Context& c) {
    // The flat views' atlases, whole: a fault in one is the room builder's error in any flat view.
    c.files.SheetIfPresent(ViewSetup::FLAT_ATLAS);
    c.files.SheetIfPresent(ViewSetup::FLAT_ATLAS_2);
    CheckViews(c, c.tables.scenes, c.tables.sceneTable, true);
    CheckViews(c, c.tables.miniScenes, c.tables.miniSceneTable, false);
    CheckTouchDefinitions(c);
}

}  // namespace

constinit const Rules ROOM_RULES = {"rooms", Check};

}  // namespace check
