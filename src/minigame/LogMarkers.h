/*
 * Fixed pieces of text that the runner joins with run-time values. A piece that ends in a colon is
 * followed by a key, a number or an argument: NO_STEP, 4, NO_STEP_KEY and the event key make one
 * line about a missing step 4.
 */
#pragma once

// The mini game's log lines that content authors and scripts look for.
namespace minigame::log_marker {

inline constexpr const char* NO_EVENT_TABLE = "イベント詳細データでエラー中";
inline constexpr const char* NO_SUCH_VIEW = "そんなシーンない：";
inline constexpr const char* DUPLICATE_STEP = "イベントのキー重なってるっぽい:";
inline constexpr const char* NO_STEP = "イベントキー飛んでる？:";
inline constexpr const char* NO_STEP_KEY = " event_key:";
inline constexpr const char* BAD_VIBRATE = "StartVibrate の値が変: EVENT:";
inline constexpr const char* BAD_DELAY = "ディレイの時間がfloatにできません:";
inline constexpr const char* EVENT_PART = " EVENT:";
inline constexpr const char* STEP_PART = " NO:";
inline constexpr const char* EVENT_START = "スタートイベント：";
inline constexpr const char* KEY_PLACE = "メスの場所：";
inline constexpr const char* HORROR_PLACE = "イベントの場所：";
inline constexpr const char* PREFABS_GO = "Prefab消す";
inline constexpr const char* PREFABS_STAY = "Prefab消さない";

}  // namespace minigame::log_marker
