#pragma once

namespace platform {
class Registry;
}

// EventController and the event engine's other component types.
void RegisterEventTypes(platform::Registry& registry);
