#pragma once

#include <string_view>

// The story's names the cube reads and starts; the content check knows them from here.
namespace cube_names {
inline constexpr std::string_view CLEAR_FLAG = "FLG_CLEAR_CUBE";
inline constexpr std::string_view CLEAR_EVENT = "EVENT_CLEAR_CUBE";
}  // namespace cube_names
