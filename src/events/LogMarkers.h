#pragma once

// The developer log's markers of the event engine: the authors' manual quotes them and tests wait for
// them, so their texts stay as they are. A line is the marker followed by what it names.
namespace events::log_marker {

// docs/content-format.md, "EventController".
inline constexpr const char* NO_EVENT_TABLE = "データぬる";
inline constexpr const char* COUNTDOWN = "msg_sec ";
inline constexpr const char* COUNTDOWN_DONE = "SetEventNo1 ";
inline constexpr const char* NO_TEXT_FOR_KEY = "あれーテキストキーないよー:";
inline constexpr const char* DUPLICATE_STEP = "イベントのキー重なってるっぽい:";
inline constexpr const char* NO_STEP = "あれーイベントキーないよー:";
inline constexpr const char* NO_STEP_KEY = " event_key:";

// docs/content-format.md, "The event table: command words".
inline constexpr const char* FULL_IMAGE_SPRITE = "context:";
inline constexpr const char* FULL_IMAGE_SHEET = "图片名字";
inline constexpr const char* CHECK_FULL_IMAGE_JUMP = "CheckFullImage jump:";
inline constexpr const char* ITEM_HELD = "次にすすまない";
inline constexpr const char* NOT_A_WHOLE_NUMBER = "intにできない";
inline constexpr const char* RANDUM_EVENT_STEP = "event_no:";
inline constexpr const char* TOUCH_OPEN = "touch true";
inline constexpr const char* UI_TOUCH_CLOSED = "** uitouch **";
inline constexpr const char* NOT_TOUCH = "nottouch";
inline constexpr const char* GIFT_DAY = "5/21だよ！！";
inline constexpr const char* DELAY_DONE = "SetEventNo2";
inline constexpr const char* CREATE_PREFAB_PATH = "crete:Prefab/";
inline constexpr const char* CREATE_PREFAB_PLACE = "创建";
inline constexpr const char* TURN_DONE = "*** END ***";
inline constexpr const char* ZOOM_WIDER = "ズームじゃない:";
inline constexpr const char* ZOOM_DONE = "**** END ****";

// docs/content-format.md, "Building a view".
inline constexpr const char* PANORAMA_VIEW = "**** 3D *****";
inline constexpr const char* FLAT_VIEW = "**** 2D *****";
inline constexpr const char* NO_SUCH_VIEW = "そんなシーンない：";
inline constexpr const char* EMPTY_SCENE_KEY = "view set-up: the scene key is empty; nothing is drawn";
inline constexpr const char* ROOM_WITHOUT_ROW = "room set-up: scene key not in table: ";
inline constexpr const char* ENTRY_EVENT = "シーンイベント:";

// docs/content-format.md, "EventView", "EventPrefabScript" and "CanvasCameraScript, TouchEffect,
// ArrowScript, BlindfoldScript"; NO_ATLAS is SetAtlasSprite's, which only code calls.
inline constexpr const char* TAPPED = "EVENT:";
inline constexpr const char* SWITCHED_OFF = "关闭";
inline constexpr const char* NO_FLAG_GOES_ON = "フラグないから次進むよー";
inline constexpr const char* NO_ITEM_GOES_ON = "アイテムフラグないから次進むよー";
inline constexpr const char* NO_ARCHIVE_GOES_ON = "アーカイブフラグないから次進むよー";
inline constexpr const char* USE_ITEM_CHANGING = "DestroyUseItemChanging";
inline constexpr const char* NO_ATLAS = "Atlas nothig:";
inline constexpr const char* BLINDFOLD_CLOSED = "DestroyObject";

}  // namespace events::log_marker
