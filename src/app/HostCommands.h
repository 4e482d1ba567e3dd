#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// host-event …: what the host application would report about its adverts, posted to the host bridge.
void InstallHostCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
