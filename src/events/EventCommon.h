#pragma once

#include <string>
#include <string_view>

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Graphic.h"
#include "state/GameData.h"

class EventController;
class SoundController;
class UIController;

// What the command files of the sequencer share.
namespace events {

inline GameData* Game() { return GameData::instance; }

// The bar on "Canvas", or null.
UIController* Ui(EventController& controller);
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
