#pragma once

namespace platform {
class Engine;
}

namespace desktop {
class Window;
}

namespace app {

class ScriptRunner;

// tap, tap-at, drag, key and tilt: the player's finger, keys and device tilt for headless scripts.
// Adds the input module when the engine has none.
void InstallInputCommands(platform::Engine& engine, ScriptRunner& runner);
// In the window: the runner's pointer and key commands become the window's own events, so that a
// script meets the overlay and the game as a mouse and a keyboard do.
void RouteInputThroughWindow(ScriptRunner& runner, desktop::Window& window);

}  // namespace app
