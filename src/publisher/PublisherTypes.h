#pragma once

namespace platform {
class Engine;
}

// The label components, and the publisher's services bound to this engine: the asset cache takes its
// assets from the engine's resource store, and the asset cache, the localisation, the language switch
// and LocalText2::xx are cleared when the engine shuts down. One game engine at a time: while one is
// bound, another engine (the check that live reload runs beside the game) gets the types only.
void InstallPublisher(platform::Engine& engine);

// The content was read again (live reload): the cached assets point into the old texts, so the cache and
// the localisation built from it go; the next label or lookup reads the new resource.
void ForgetPublisherContent();
