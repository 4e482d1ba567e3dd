#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// "turn DEGREES": the view's camera rig faces that yaw exactly.
void InstallViewCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
