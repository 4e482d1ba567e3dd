#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// tap, tap-at, drag, key and tilt: the player's finger, keys and device tilt for headless scripts.
// Adds the input module when the engine has none.
void InstallInputCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
