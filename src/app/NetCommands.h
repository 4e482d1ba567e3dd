#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// The game server in scripts: the loopback test server (`server start|stop|account|answer|fault`),
// `expect-request`, `expect-account` and `net-wait`.
void InstallNetCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
