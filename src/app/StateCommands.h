#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// The save record hook of dump-save / expect-save, and load-scene.
void InstallStateCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
