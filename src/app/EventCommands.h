#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// "event KEY [true|false]": SetEvent(KEY, touch) then StartEvent on the sequencer of "Manager".
void InstallEventCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
