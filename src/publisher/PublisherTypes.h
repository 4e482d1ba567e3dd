#pragma once

namespace platform {
class Engine;
}

// The label components, and the publisher's services bound to this engine: the asset cache takes its
// assets from the engine's resource store, and the asset cache, the localisation, the language switch
// and LocalText2::xx are cleared when the engine shuts down. One game engine at a time: the one
// installed last serves.
void InstallPublisher(platform::Engine& engine);
