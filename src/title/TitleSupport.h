#pragma once

#include <string>

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform
class SoundController;

// Steps the title's components share.
namespace title_support {

// The sound controller, or null after an error naming what could not be played or stopped.
SoundController* Sound(platform::Engine& engine, const std::string& what);
// A button's effect at volume 1.
void PlayButtonSE(platform::Engine& engine, const std::string& se_name);
// The publisher hook the title sends when play starts (continue, new game, mini game).
void OpenPlayScene(platform::Engine& engine);
// Instantiates a template under the active object named parentName, keeping its local layout, and names
// the copy. Null (the fault logged) when the parent or the template is missing.
platform::SceneObject* OpenUnder(platform::Engine& engine, const std::string& path, const std::string& parentName,
                                 const std::string& name);

}  // namespace title_support
