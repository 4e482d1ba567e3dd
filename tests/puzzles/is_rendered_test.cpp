/*
 * Checks that a mesh with IsRendered counts as solved while a camera tagged Red has it in view,
 * and no longer does once that camera is disabled.
 */
#include <gtest/gtest.h>

#include "events/room_world.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"
#include "puzzles/IsRendered.h"

namespace {

using rooms_test::RoomWorld;

TEST(IsRenderedTest, CubeFaceIsSolvedWhileARedCameraDrawsIt) {
    RoomWorld w("SCENE_LOBBY");
    platform::SceneObject& red = w.engine.CreateObject("RedCamera");
    red.SetTag("Red");
    auto& redCamera = red.AddComponent<platform::Camera>();
    platform::SceneObject& face = w.engine.CreateObject("Face");
    // The camera keeps its default transform, so this offset along z is what puts the face in
    // view.
    face.GetTransform().localPosition = {0, 0, 5};
    face.AddComponent<platform::MeshRenderer>();
    auto& rendered = face.AddComponent<IsRendered>();
    w.Frames(1);
    EXPECT_TRUE(rendered.isSolve);
    redCamera.SetEnabled(false);
    w.Get("CameraObject").SetActive(false);  // no camera sees it any more
    w.Frames(1);
    EXPECT_FALSE(rendered.isSolve);
}

}  // namespace
