#pragma once

#include <string>
#include <string_view>

#include "events/CutscenePlaces.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Graphic.h"
#include "state/GameData.h"

namespace platform {
class Engine;
}
class EventController;
class SoundController;

// What the command files of the sequencer share.
namespace events {

inline GameData* Game() { return GameData::instance; }

SoundController* Sound();

inline platform::Image* ImageOf(platform::SceneObject* object) {
    return object ? object->GetComponent<platform::Image>() : nullptr;
}

// Instantiates a template under `parent`, renamed `name` unless empty; a missing one is reported with
// the row and gives null.
platform::SceneObject* Spawn(EventController& controller, std::string_view command, const std::string& path,
           platform::SceneObject* parent, const std::string& name);

// Moves to the view: every pending one-shot timer is dropped (nothing of this view may fire into the next),
// the scene key saved and the story scene loaded again with "game".
void LoadView(platform::Engine& engine, const std::string& sceneKey);

// A warning about content that names something missing, with the event key and step it came from.
void ReportMissing(EventController& controller, std::string_view command, const std::string& what);

}  // namespace events
