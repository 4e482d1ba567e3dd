#pragma once

namespace platform {
class Registry;
}

// The online components content may name: the game server client "Client".
void RegisterOnlineTypes(platform::Registry& r);
