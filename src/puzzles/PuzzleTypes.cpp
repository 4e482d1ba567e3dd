#include "puzzles/PuzzleTypes.h"

#include "platform/scene/Registry.h"
#include "puzzles/IsRendered.h"

void RegisterPuzzleTypes(platform::Registry& registry) {
    registry.Register<IsRendered>("IsRendered").Field("isSolve", &IsRendered::isSolve);
}
