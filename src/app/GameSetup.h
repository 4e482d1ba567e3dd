#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// Registers every component type the engine layer and the game offer to content. The engine demo types
// (app/demo) are not among them: the test fixtures ask for those (`--demo-types`).
void RegisterAllTypes(platform::Engine& engine);
// The runner commands that belong to the game and to the engine facilities beyond the core.
void InstallRunnerCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
