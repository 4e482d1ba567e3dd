#pragma once

namespace platform {
class Registry;
}

// Registers GameData, SaveDataManager, GlobalObject, LoadScript and ReturnHome with their fields and the
// methods content may call by name.
void RegisterStateTypes(platform::Registry& registry);
