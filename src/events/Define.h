/*
 * Fixes the spelling of the command words that tie the event table to the sequencer.
 * EventController::RunSteps reads a row's `event_content`, and Dispatch looks the whole word up
 * among the handlers keyed by these constants; a handler is then given the row's `content` and
 * `other` where it needs them. A word matches only letter for letter, case included. The constants
 * are views of string literals, which live as long as the program, so the handler table can hold
 * them as keys without copying. A new command needs a constant, a place in ALL and a handler in
 * EventController.cpp.
 */
#pragma once

#include <array>
#include <string_view>

// The command words that stand in an event row's `event_content`, in their declared order. Content
// binds to the texts, misspellings included.
struct define {
    static constexpr std::string_view EVE_CONTENT_MESSAGE = "MESSAGE";
    static constexpr std::string_view EVE_CONTENT_FULL_IMAGE = "FULL_IMAGE";
    static constexpr std::string_view EVE_GET_ITEM = "GET_ITEM";
    static constexpr std::string_view EVE_DISPLAY_ITEM = "DISPLAY_ITEM";
    static constexpr std::string_view EVE_DELAY = "DELAY";
    static constexpr std::string_view EVE_CREATE_PREFAB = "CREATE_PREFAB";
    static constexpr std::string_view EVE_END_EVENT = "END_EVENT";
    static constexpr std::string_view EVE_VIEW_CHANGE = "VIEW_CHANGE";
    static constexpr std::string_view EVE_SET_FLG = "SET_FLG";
    static constexpr std::string_view EVE_CAMERA_ROTATE_Y = "CAMERA_ROTATE_Y";
    // Works without arguments, like BLACK_IN: the handler passes on neither `content` nor `other`,
    // so text in those columns has no effect.
    static constexpr std::string_view EVE_BLACK_OUT = "BLACK_OUT";
    static constexpr std::string_view EVE_BLACK_IN = "BLACK_IN";
    static constexpr std::string_view EVE_CAMERA_ZOOM = "CAMERA_ZOOM";
    static constexpr std::string_view EVE_CAMERA_ROTATE_ANIM_X = "CAMERA_ROTATE_ANIM_X";
    static constexpr std::string_view EVE_CAMERA_ROTATE_ANIM_Y = "CAMERA_ROTATE_ANIM_Y";
    static constexpr std::string_view EVE_VIBRATE = "VIBRATE";
    static constexpr std::string_view EVE_JUMP_EVENT = "JUMP_EVENT";
    static constexpr std::string_view EVE_CHECK_NOT_FLG = "CHECK_NOT_FLG";
    // Not interchangeable with LOAD_SCENE: this word leads to ChangeSceneOnly, the other to
    // LoadScene.
    static constexpr std::string_view EVE_CHANGE_SCENE = "CHANGE_SCENE";
    static constexpr std::string_view EVE_GET_ARCHIVE = "GET_ARCHIVE";
    static constexpr std::string_view EVE_EVENT_END_AND_BACKBTN = "EVENT_END_AND_BACKBTN";
    static constexpr std::string_view EVE_CHECK_USE_ITEM = "CHECK_USE_ITEM";
    static constexpr std::string_view EVE_CHECK_FULL_IMAGE = "CHECK_FULL_IMAGE";
    static constexpr std::string_view EVE_CHECK_FLG = "CHECK_FLG";
    static constexpr std::string_view EVE_DELETE_PREFAB = "DELETE_PREFAB";
    // Shares SetPushingUiButton with UI_BUTTON_TRUE. The handler derives the flag from the word
    // and passes the word itself along, not the row's `content`.
    static constexpr std::string_view EVE_UI_BUTTON_FALSE = "UI_BUTTON_FALSE";
    static constexpr std::string_view EVE_UI_BUTTON_TRUE = "UI_BUTTON_TRUE";
    static constexpr std::string_view EVE_LOAD_SCENE = "LOAD_SCENE";
    static constexpr std::string_view EVE_NOT_FULL_IMAGE = "NOT_FULL_IMAGE";
    static constexpr std::string_view EVE_DELETE_ITEM = "DELETE_ITEM";
    static constexpr std::string_view EVE_SET_SPRITE = "SET_SPRITE";
    // Leads to RandumEvent, which is a different method from RandomEvent; the latter only restarts
    // the random timer.
    static constexpr std::string_view EVE_RANDUM_EVENT = "RANDUM_EVENT";
    static constexpr std::string_view EVE_CAMERA_SHAKE = "CAMERA_SHAKE";
    static constexpr std::string_view EVE_UPDATE_UI = "UPDATE_UI";
    static constexpr std::string_view EVE_IMPOSSIBLE_MAP = "IMPOSSIBLE_MAP";
    // PLAY_SE_REPEAT and PLAY_SE_ENVIROMENT begin with the same letters, but the lookup compares
    // whole words, so the three never catch each other's rows.
    static constexpr std::string_view EVE_PLAY_SE = "PLAY_SE";
    static constexpr std::string_view EVE_PLAY_SE_REPEAT = "PLAY_SE_REPEAT";
    static constexpr std::string_view EVE_STOP_SE = "STOP_SE";
    static constexpr std::string_view EVE_RANDUM_OCCUR = "RANDUM_OCCUR";
    static constexpr std::string_view EVE_PLAY_SE_ENVIROMENT = "PLAY_SE_ENVIROMENT";
    static constexpr std::string_view EVE_STOP_SE_ENVIROMENT = "STOP_SE_ENVIROMENT";
    static constexpr std::string_view EVE_GET_ACHIEVEMENT = "GET_ACHIEVEMENT";
    static constexpr std::string_view EVE_REDUCE_MAGATAMA = "REDUCE_MAGATAMA";
    // RunSteps tests for this word before it dispatches and steps over the row: an event that has
    // it at step 4 goes straight on to step 5.
    static constexpr std::string_view EVE_SUBMIT_ACHIEVEMENT = "SUBMIT_ACHIEVEMENT";
    static constexpr std::string_view EVE_SPECIAL_EVENT = "SPECIAL_EVENT";
    // The last of 46 words, the exact size given to ALL. One initialiser more there does not
    // compile, while one fewer compiles and leaves an empty view at the end.
    static constexpr std::string_view EVE_SET_BACK_BTN_EVENT = "SET_BACK_BTN_EVENT";

    // The whole vocabulary in declared order (the mini game's runner and tools walk it).
    static constexpr std::array<std::string_view, 46> ALL = {
        EVE_CONTENT_MESSAGE,    EVE_CONTENT_FULL_IMAGE,    EVE_GET_ITEM,
        EVE_DISPLAY_ITEM,       EVE_DELAY,                 EVE_CREATE_PREFAB,
        EVE_END_EVENT,          EVE_VIEW_CHANGE,           EVE_SET_FLG,
        EVE_CAMERA_ROTATE_Y,    EVE_BLACK_OUT,             EVE_BLACK_IN,
        EVE_CAMERA_ZOOM,        EVE_CAMERA_ROTATE_ANIM_X,  EVE_CAMERA_ROTATE_ANIM_Y,
        EVE_VIBRATE,            EVE_JUMP_EVENT,            EVE_CHECK_NOT_FLG,
        EVE_CHANGE_SCENE,       EVE_GET_ARCHIVE,           EVE_EVENT_END_AND_BACKBTN,
        EVE_CHECK_USE_ITEM,     EVE_CHECK_FULL_IMAGE,      EVE_CHECK_FLG,
        EVE_DELETE_PREFAB,      EVE_UI_BUTTON_FALSE,       EVE_UI_BUTTON_TRUE,
        EVE_LOAD_SCENE,         EVE_NOT_FULL_IMAGE,        EVE_DELETE_ITEM,
        EVE_SET_SPRITE,         EVE_RANDUM_EVENT,          EVE_CAMERA_SHAKE,
        EVE_UPDATE_UI,          EVE_IMPOSSIBLE_MAP,        EVE_PLAY_SE,
        EVE_PLAY_SE_REPEAT,     EVE_STOP_SE,               EVE_RANDUM_OCCUR,
        EVE_PLAY_SE_ENVIROMENT, EVE_STOP_SE_ENVIROMENT,    EVE_GET_ACHIEVEMENT,
        EVE_REDUCE_MAGATAMA,    EVE_SUBMIT_ACHIEVEMENT,    EVE_SPECIAL_EVENT,
        EVE_SET_BACK_BTN_EVENT,
    };
};
