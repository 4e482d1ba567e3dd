/*
 * Declares one registration function; the forward declaration suffices for its reference
 * parameter.
 */
#pragma once

namespace platform {
class Registry;
}

void RegisterShareTypes(platform::Registry& registry);
