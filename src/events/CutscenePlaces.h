#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The places the cutscene player shows (opening, friend scene, endings): no bar, gates kept closed.
// Nothing but the standard library, so the art generator reads the same list.
namespace events {

constexpr std::array<std::string_view, 4> CUTSCENE_PLACES = {"OP", "FRIEND", "ED_BEST", "ED_BAD"};
inline bool IsCutscenePlace(std::string_view place) {
    return std::find(CUTSCENE_PLACES.begin(), CUTSCENE_PLACES.end(), place) != CUTSCENE_PLACES.end();
}

}  // namespace events
