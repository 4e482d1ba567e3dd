/*
 * Latches isSolve when a "Red" camera draws the object, until OnBecameInvisible clears it.
 */
#include "puzzles/IsRendered.h"

#include "platform/world/Camera.h"

void IsRendered::OnWillRenderObject(platform::Camera& camera) {
    if (camera.Tag() == "Red") isSolve = true;
}

void IsRendered::OnBecameInvisible() {
    isSolve = false;
}
