#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/OrderedMap.h"

namespace platform {
class Engine;
}

// The content tables. Each is a JSON asset {"list": [rows]} under "Xml/Data/"; a row is the table's
// nested `Param`, with its fields named as below and in this order. Loading goes through the resource
// store, so a table is read once and every caller gets the same rows.

struct EventData {
    struct Param {
        std::string event_key;
        int32_t no = 0;
        std::string event_content;
        std::string content;
        std::string other;
    };
    std::vector<Param> list;

    // Row positions of each event key, in stored order (duplicate step numbers stay, both of them, for
    // the sequencer to report). Built once when the table loads.
    platform::OrderedMap<std::string, std::vector<std::size_t>> rowsByEvent;

    // The rows of one event in stored order; empty when the table has none.
    std::vector<const Param*> RowsOf(std::string_view eventKey) const;
    // The same, by step number; rows with the same number keep their stored order.
    std::vector<const Param*> StepsOf(std::string_view eventKey) const;
};

struct EventNameData {
    struct Param {
        std::string event_name;
        std::vector<std::string> scene_array;
        std::string limit_flg;
        std::string limit_flg_nothing;
        std::string context;
        int32_t touch_count = 0;
    };
    std::vector<Param> list;
};

struct FlgData {
    struct Param {
        std::string flg_key;
        int32_t flg_no = 0;
        std::string flg_content;
    };
    std::vector<Param> list;
};

struct ItemData {
    struct Param {
        std::string item_key;
        std::string item_content;
        std::string item_name;
        std::vector<std::string> use_event_array;
        std::string match_item;
        std::string matched_item_name;
        bool isDeleteInMatch = false;
        std::string match_event;
    };
    std::vector<Param> list;
};

struct ArchiveData {
    struct Param {
        std::string archive_key;
        std::string archive_title;
        std::string archive_content;
        std::string archive_format;
    };
    std::vector<Param> list;
};

struct PlaceData {
    struct Param {
        std::string place_key;
        std::string place_name;
        std::string place_floor;
    };
    std::vector<Param> list;
};

struct SceneData {
    struct Param {
        std::string scene_key;
        int32_t scene_no = 0;
        int32_t camera_fov = 0;
        std::string texture_name;
        int32_t camera_rotate = 0;
        std::string scene_content;
        std::string touch_prefab;
        std::string prefab_pass;
        std::string room_name;
        std::string event_key;
        std::string scene_decisioin_flg;
        std::string bgm_name;
        float bgm_vol = 0;

        // camera_fov 0 is a flat view whatever texture_name names.
        bool IsFlat() const { return camera_fov == 0; }
    };
    std::vector<Param> list;
};

struct HintData {
    struct Param {
        std::string no;
        std::string title;
        std::string content;
        std::string place_name;
        std::vector<std::string> scene_name;
        std::string no_flg_name;
        std::string exist_flg_name;
        std::string magatama_count;
    };
    std::vector<Param> list;
};

struct AchievementData {
    struct Param {
        std::string no;
        std::string point;
        std::string hint;
    };
    std::vector<Param> list;
};

struct DBGData {
    struct Param {
        std::string event_key;
        std::vector<std::string> item_flg_array;
        std::vector<std::string> flg_array;
    };
    std::vector<Param> list;
};

struct MiniGameEventPlaceData {
    struct Param {
        int32_t eventNo = 0;
        std::string eventPlace;
        int32_t keyX = 0;
        int32_t keyY = 0;
        std::string eventKey;
        std::string horrorEventKey;
    };
    std::vector<Param> list;
};

// Resource paths of the tables.
namespace tables {
inline constexpr std::string_view SCENE_DATA = "Xml/Data/SceneData";
inline constexpr std::string_view MINI_GAME_SCENE_DATA = "Xml/Data/MiniGameSceneData";
inline constexpr std::string_view FLG_DATA = "Xml/Data/FlgData";
inline constexpr std::string_view EVENT_NAME_DATA = "Xml/Data/EventNameData";
inline constexpr std::string_view ITEM_DATA = "Xml/Data/ItemData";
inline constexpr std::string_view ARCHIVE_DATA = "Xml/Data/ArchiveData";
inline constexpr std::string_view PLACE_DATA = "Xml/Data/PlaceData";
inline constexpr std::string_view HINT_DATA = "Xml/Data/HintData";
inline constexpr std::string_view ACHIEVEMENT_DATA = "Xml/Data/AchievementData";
inline constexpr std::string_view EVENT_DATA = "Xml/Data/EventData";
inline constexpr std::string_view MINI_GAME_EVENT_DATA = "Xml/Data/MiniGameEventData";
inline constexpr std::string_view MINI_GAME_EVENT_PLACE_DATA = "Xml/Data/MiniGameEventPlaceData";
inline constexpr std::string_view DBG_DATA = "Xml/Data/DBGData";
}  // namespace tables

// Loads a table by resource path (cached by the resource store). Null when the file is missing, is not
// {"list": [objects]} or a row has a field of the wrong type; the fault is logged once, naming the file,
// the row and the field. A field a row lacks keeps its default; a member no field has is a warning.
template <class Table>
const Table* LoadTable(platform::Engine& engine, std::string_view resourcePath);

extern template const EventData* LoadTable<EventData>(platform::Engine&, std::string_view);
extern template const EventNameData* LoadTable<EventNameData>(platform::Engine&, std::string_view);
extern template const FlgData* LoadTable<FlgData>(platform::Engine&, std::string_view);
extern template const ItemData* LoadTable<ItemData>(platform::Engine&, std::string_view);
extern template const ArchiveData* LoadTable<ArchiveData>(platform::Engine&, std::string_view);
extern template const PlaceData* LoadTable<PlaceData>(platform::Engine&, std::string_view);
extern template const SceneData* LoadTable<SceneData>(platform::Engine&, std::string_view);
extern template const HintData* LoadTable<HintData>(platform::Engine&, std::string_view);
extern template const AchievementData* LoadTable<AchievementData>(platform::Engine&, std::string_view);
extern template const DBGData* LoadTable<DBGData>(platform::Engine&, std::string_view);
extern template const MiniGameEventPlaceData* LoadTable<MiniGameEventPlaceData>(platform::Engine&,
                                                                                std::string_view);

// A lookup map from a table: rows in stored order, the first row with a key wins, later duplicates are
// dropped without a message.
template <class Row, class Key, class KeyOf>
void AddRowsFirstWins(platform::OrderedMap<Key, Row>& map, const std::vector<Row>& rows, KeyOf keyOf) {
    for (const Row& row : rows)
        if (!map.Contains(keyOf(row))) map.Insert(keyOf(row), row);
}
