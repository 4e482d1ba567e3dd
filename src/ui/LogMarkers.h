#pragma once

// The developer log's markers of the bar and its popups: the authors' manual quotes them and tests wait
// for them, so their texts stay as they are. A line is the marker followed by what it names.
namespace ui::log_marker {

// docs/content-format.md, "UIController".
inline constexpr const char* BUTTON_CLOSED = "name:";
inline constexpr const char* ARCHIVE_CLOSED = "关闭";
inline constexpr const char* LAST_USED_ITEM = "used_item:";
inline constexpr const char* LAST_USED_EVENT = "event_info[0]:";

// docs/content-format.md, "ItemScript".
inline constexpr const char* CLOSED_INTO_EVENT = "222";
inline constexpr const char* CLOSED = "sss";

// docs/content-format.md, "MapScript" and "MapFloorScript".
inline constexpr const char* PLACE_VIEWS = "长度";
inline constexpr const char* MAP_TRAVEL = "地图1";
inline constexpr const char* MAP_MESSAGE = "地图2";

// docs/content-format.md, "HintScript".
inline constexpr const char* PACK = "product_id:";

}  // namespace ui::log_marker
