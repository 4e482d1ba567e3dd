#pragma once

#include <string_view>

#include "events/CommandTable.h"

class EventScript;

// The cutscene player's words: a vocabulary of its own, apart from the story sequencer's (its FULL_IMAGE,
// DELAY, BLACK_IN, PLAY_SE and PLAY_SE_REPEAT mean other things), in one table of the shape every runner
// of event rows uses. A row's continuation drives the player: Next rows run on in the same loop, Waits
// rows arm their timer or wait for a tap, Stops rows end the cutscene.
namespace events::cutscene {

inline constexpr std::string_view FULL_TEXT = "FULL_TEXT";
inline constexpr std::string_view TEXT = "TEXT";
inline constexpr std::string_view NEXT_TEXT = "NEXT_TEXT";
inline constexpr std::string_view BACK_DELETE = "BACK_DELETE";
inline constexpr std::string_view BLACK = "BLACK";
inline constexpr std::string_view BLACK_IN = "BLACK_IN";
inline constexpr std::string_view BLACK_FADE = "BLACK_FADE";
inline constexpr std::string_view PREFAB_BLACK = "PREFAB_BLACK";
inline constexpr std::string_view FULL_IMAGE = "FULL_IMAGE";
inline constexpr std::string_view DELAY = "DELAY";
inline constexpr std::string_view PLAY_SE = "PLAY_SE";
inline constexpr std::string_view PLAY_SE_REPEAT = "PLAY_SE_REPEAT";
inline constexpr std::string_view EVENT = "EVENT";
inline constexpr std::string_view EVENT_END = "EVENT_END";
inline constexpr std::string_view LOAR = "LOAR";
inline constexpr std::string_view TITLE = "TITLE";

// The templates of the black layers, each instantiated at the scene root under its last part's name.
inline constexpr std::string_view BLACK_PATH = "Prefab/BLACK";
inline constexpr std::string_view BLACK_IN_OUT_PATH = "Prefab/BLACK_IN_OUT";
inline constexpr std::string_view BLACK_FADE_PATH = "Prefab/BLACK_FADE";
inline constexpr std::string_view PREFAB_BLACK_PATH = "Prefab/PREFAB_BLACK";

// Seconds before the next row of the timed words; the delayed half of FULL_TEXT and of BACK_DELETE.
inline constexpr double BLACK_SECONDS = 0.3;
inline constexpr double BLACK_IN_SECONDS = 2.0;
inline constexpr double BLACK_FADE_SECONDS = 2.0;
inline constexpr double BACK_DELETE_SECONDS = 3.0;
inline constexpr double TEXT_SWAP_SECONDS = 0.5;
// Volumes of the two sound words.
inline constexpr float SE_VOLUME = 1.0f;
inline constexpr float REPEAT_VOLUME = 0.7f;

// The words a tap moves on from.
inline bool WaitsForTap(std::string_view word) { return word == FULL_TEXT || word == TEXT; }

using CutsceneCommand = Command<EventScript>;

// The sixteen words, with the lookup by word that the player and the content check use.
const CommandTable<EventScript>& CutsceneCommands();

}  // namespace events::cutscene
