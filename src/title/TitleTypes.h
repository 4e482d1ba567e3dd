#pragma once

#include "platform/scene/Registry.h"

// TitleController, MainTitleScript and NewGameScript, with the fields and methods content may name.
void RegisterTitleTypes(platform::Registry& registry);
