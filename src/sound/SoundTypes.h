#pragma once

#include "platform/scene/Registry.h"

// SoundController and RandomSoundManager, with the fields and methods content may name.
void RegisterSoundTypes(platform::Registry& registry);
