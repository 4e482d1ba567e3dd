#pragma once

#include "platform/scene/Registry.h"

// DbgScript and DbgListBtn, with the fields and methods content names.
void RegisterDebugTypes(platform::Registry& registry);
