#pragma once

#include <string_view>

// The game state's developer log markers. docs/content-format.md ("Game state components") quotes
// them, and tests and headless scripts match them: content authors search the log for these exact
// texts, so none of them changes. Most are followed by the key that missed.
namespace state_log {

inline constexpr std::string_view SET_EVENT_FLG = "sssss";           // + flag, before every SetEventFlg
inline constexpr std::string_view SCENE_DECISION_FLG = "flg_name:";  // + flag + " True" or " False"
inline constexpr std::string_view PAY_MAGATAMA = "pay_magatama:";    // + the new paid balance

inline constexpr std::string_view NO_EVENT_FLG = "イベントフラグない:";
inline constexpr std::string_view NO_ITEM_FLG = "アイテムフラグない:";
inline constexpr std::string_view NO_ITEM = "アイテムない:";
inline constexpr std::string_view NO_ARCHIVE_FLG = "アーカイブフラグない:";
inline constexpr std::string_view NO_ARCHIVE = "アーカイブない:";
inline constexpr std::string_view NO_HINT = "ヒントナンバーない:";
inline constexpr std::string_view NO_ACHIEVEMENT = "達成率フラグない:";
inline constexpr std::string_view NO_ANDROID_ACHIEVEMENT = "Android実績IDがない:";
inline constexpr std::string_view NOT_ENOUGH_MAGATAMA = "マガタマたりない:";
inline constexpr std::string_view NO_TOUCH_KEY = "あれーキーないよー:";
// Follows the key of a GetEventScene miss.
inline constexpr std::string_view NO_TOUCH_KEY_PREFAB = ": prefab出しっぱ気をつけてー";
inline constexpr std::string_view NO_TEXT_KEY = "あれーテキストキーないよー:";
// These two name no key.
inline constexpr std::string_view NO_SCENE = "そのシーンないっす";
inline constexpr std::string_view NO_SCENE_PLACE = "そのシーンの場所がないよー";
inline constexpr std::string_view SCENE_NOT_IN_TABLE = "scene key not in table: ";

inline constexpr std::string_view GLOBAL_OBJECT_AWAKE = "Awake GlobalObject";
inline constexpr std::string_view STRING_PARAM = "StringParam = ";  // + the shared parameter

}  // namespace state_log
