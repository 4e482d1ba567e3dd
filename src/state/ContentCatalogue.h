#pragma once

#include <string>
#include <vector>

#include "platform/util/OrderedMap.h"
#include "state/Tables.h"

namespace platform {
class Engine;
class Log;
}  // namespace platform

// The content tables as the game looks them up: one map per table, keyed as the content keys it, the
// first row of a key winning. Built from the tables at start, and from the mini game's views when a
// run starts; nothing here writes to a table or to the record. The maps are public because content
// code reads and changes entries through GameData's names for them.
class ContentCatalogue {
public:
    template <class V>
    using Dic = platform::OrderedMap<std::string, V>;

    Dic<EventNameData::Param> event_list_dic;
    Dic<ItemData::Param> item_data_dic;
    Dic<ArchiveData::Param> archive_data_dic;
    Dic<PlaceData::Param> place_data_dic;
    Dic<SceneData::Param> scene_dic;
    Dic<HintData::Param> hint_dic;
    Dic<AchievementData::Param> achievement_dic;
    Dic<std::string> android_achievement;  // "1" … "20" to the platform's achievement ids
    Dic<SceneData::Param> mGameSceneDic;

    // The tables whose keys the record holds too, as Load read them (null when missing); valid while
    // the engine's resources are.
    struct RecordTables {
        const FlgData* flags = nullptr;
        const ItemData* items = nullptr;
        const ArchiveData* archives = nullptr;
        const HintData* hints = nullptr;
        const AchievementData* achievements = nullptr;
    };

    // Reads the start tables in their fixed order (so their faults are logged in that order) and adds
    // their rows; rows already here stay.
    RecordTables Load(platform::Engine& engine);
    // Adds the mini game's views (null: none); views of an earlier run stay.
    void AddMiniGameScenes(const SceneData* scenes);

    // ---- views and places ----
    // The place of a view: the empty text after logging a view missing from its table.
    std::string PlaceKeyOf(const std::string& scene, platform::Log& log) const;
    std::string MiniGamePlaceKeyOf(const std::string& scene, platform::Log& log) const;
    // The floor of a view's place: the empty text after logging a missing view or place.
    std::string MapFloorOf(const std::string& scene, platform::Log& log) const;
    std::string MiniGameMapFloorOf(const std::string& scene, platform::Log& log) const;
    // scene_no to scene_key of the views in a place, in table order; a number given twice keeps the
    // first view and logs the one left out.
    platform::OrderedMap<int, std::string> PlaceSceneArray(const std::string& place,
                                                           platform::Log& log) const;
    platform::OrderedMap<int, std::string> MiniGamePlaceSceneArray(const std::string& place,
                                                                   platform::Log& log) const;

    // ---- touch definitions ----
    // Null on a miss.
    const std::vector<std::string>* GetEventScene(const std::string& key, platform::Log& log) const;
    std::string GetStartEventFlg(const std::string& key, platform::Log& log) const;
    std::string GetStartEventNotFlg(const std::string& key, platform::Log& log) const;
    std::string GetTextEventContext(const std::string& key, platform::Log& log) const;
    int GetEventTouchCount(const std::string& key, platform::Log& log) const;

    // ---- items ----
    std::string GetItemDetailContext(const std::string& item, platform::Log& log) const;
    std::string GetItemDetailName(const std::string& item, platform::Log& log) const;
    // Null on a miss.
    const std::vector<std::string>* GetItemUseEvent(const std::string& item, platform::Log& log) const;
    std::string GetMatchItemKey(const std::string& item, platform::Log& log) const;
    std::string GetMatchedItemName(const std::string& item, platform::Log& log) const;
    bool isDeleteMatchedItem(const std::string& item, platform::Log& log) const;
    std::string GetMatchItemEvent(const std::string& item, platform::Log& log) const;

    // ---- hints and achievements ----
    std::string GetHintTitle(const std::string& no, platform::Log& log) const;
    std::string GetHintContent(const std::string& no, platform::Log& log) const;
    std::string GetHintMagatama(const std::string& no, platform::Log& log) const;
    std::string GetAndroidAchievementID(const std::string& id, platform::Log& log) const;

private:
    std::string PlaceKeyIn(const Dic<SceneData::Param>& views, const std::string& scene,
                           platform::Log& log) const;
    std::string MapFloorIn(const Dic<SceneData::Param>& views, const std::string& scene,
                           platform::Log& log) const;
};
