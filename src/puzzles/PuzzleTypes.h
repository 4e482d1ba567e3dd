#pragma once

namespace platform {
class Registry;
}

// The puzzles' component types, with the fields and methods content may name.
void RegisterPuzzleTypes(platform::Registry& registry);
