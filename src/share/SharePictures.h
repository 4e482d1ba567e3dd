#pragma once

// The pictures sharing posts, which the code names and the art tool makes: "Twitter/" + the place of a
// personality type (each cut from its room's first panorama), and the mini game's.
namespace share {

inline constexpr const char* PICTURE_FOLDER = "Twitter/";
inline constexpr const char* TYPE_PLACES[] = {"Lobby", "Mortuary", "WC", "ExaminationRoom", "HospitalRoom", "OpeRoom"};
inline constexpr const char* MINIGAME_PICTURE = "Twitter/MiniGame";
inline constexpr int PICTURE_WIDTH = 1200, PICTURE_HEIGHT = 630;

}  // namespace share
