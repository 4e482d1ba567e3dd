#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Graphic.h"
#include "state/GameData.h"

class EventController;
class SoundController;

// What the command files of the sequencer share.
namespace events {

inline GameData* Game() { return GameData::instance; }

// The places the cutscene player shows (opening, friend scene, endings): no bar, gates kept closed.
constexpr std::array<std::string_view, 4> CUTSCENE_PLACES = {"OP", "FRIEND", "ED_BEST", "ED_BAD"};
inline bool IsCutscenePlace(std::string_view place) {
    return std::find(CUTSCENE_PLACES.begin(), CUTSCENE_PLACES.end(), place) != CUTSCENE_PLACES.end();
}

SoundController* Sound();

inline platform::Image* ImageOf(platform::SceneObject* object) {
    return object ? object->GetComponent<platform::Image>() : nullptr;
}

// Instantiates a template under `parent`, renamed `name` unless empty; a missing one is reported with
// the row and gives null.
platform::SceneObject* Spawn(EventController& controller, std::string_view command, const std::string& path,
           platform::SceneObject* parent, const std::string& name);

// A warning about content that names something missing, with the event key and step it came from.
void ReportMissing(EventController& controller, std::string_view command, const std::string& what);

}  // namespace events
