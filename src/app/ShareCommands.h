#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// Posts as the headless share plugin saw them: `share-result`, `expect-share`, `expect-data-file`.
void InstallShareCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
