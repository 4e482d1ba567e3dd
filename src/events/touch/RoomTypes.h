#pragma once

namespace platform {
class Registry;
}

// The touch targets, the event-template components and the view controls, with the fields and
// methods content may name.
void RegisterRoomTypes(platform::Registry& registry);
