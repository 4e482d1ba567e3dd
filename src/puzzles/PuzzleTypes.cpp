#include "puzzles/PuzzleTypes.h"

#include "platform/scene/Registry.h"
#include "puzzles/Cube.h"
#include "puzzles/IsRendered.h"

void RegisterPuzzleTypes(platform::Registry& registry) {
    registry.Register<IsRendered>("IsRendered")
        .Field("isSolve", &IsRendered::isSolve)
        .Method("OnBecameInvisible", &IsRendered::OnBecameInvisible);
    registry.Register<Cube>("Cube")
        .Field("cameras", &Cube::cameras)
        .Field("rotationSpeed", &Cube::rotationSpeed)
        .Field("rotationCounter", &Cube::rotationCounter)
        .Field("shuffleLocked", &Cube::shuffleLocked)
        .Field("rotationLocked", &Cube::rotationLocked)
        .Field("rotation_count", &Cube::rotation_count)
        .Method("ShuffleCube", &Cube::ShuffleCube)
        .Method("CheckSolved", &Cube::CheckSolved)
        .Method("SelectCamera", &Cube::SelectCamera);
}
