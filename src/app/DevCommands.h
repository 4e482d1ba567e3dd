#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// dev-list, dev-jump KEY and dev-reload: the developer scene list and the live reload in scripts.
void InstallDevCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
