#pragma once

namespace platform {
class Registry;
}

// The mini game's component types, by the names content uses.
void RegisterMiniGameTypes(platform::Registry& registry);
