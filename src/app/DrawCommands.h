#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// dump-draw: the draw list the window would draw now, one line a command.
void InstallDrawCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
