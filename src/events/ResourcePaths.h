#pragma once

#include <string>
#include <string_view>

// The resource folders and sheets that rows, views and templates name by the last part of the path.
namespace events {

// Panorama textures ("Background/" + texture name) and the flat views' sheets.
inline constexpr std::string_view BACKGROUND_FOLDER = "Background/";
// The sheets of full-screen pictures, SET_SPRITE and ChengeImage ("Event/" + sheet name).
inline constexpr std::string_view EVENT_SHEET_FOLDER = "Event/";

inline std::string BackgroundPath(std::string_view name) { return std::string(BACKGROUND_FOLDER).append(name); }
inline std::string EventSheetPath(std::string_view sheet) { return std::string(EVENT_SHEET_FOLDER).append(sheet); }

// Item and archive pictures, each in the first sheet of its pair that has it.
inline constexpr const char* ITEM_SHEET = "img/item/item";
inline constexpr const char* ITEM_SHEET_2 = "img/item/item2";
inline constexpr const char* ARCHIVE_SHEET = "img/item/Archive";
inline constexpr const char* ARCHIVE_SHEET_2 = "img/item/Archive2";

}  // namespace events
