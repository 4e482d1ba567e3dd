/*
 * Fixes the rotation convention (degrees, order of axes, direction of turn) and the way a child's
 * world pose is built from its parent's scale, rotation and position.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"

using namespace platform;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << i;
}

TEST(TransformTest, EulerAnglesApplyRollThenPitchThenYawAndRoundTrip) {
    // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down to -y; with both, the pitch happens first.
    ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(EulerToQuat({30, 90, 0}) * glm::vec3(0, 0, 1), {std::cos(glm::radians(30.0f)), -0.5f, 0});
    ExpectNear(EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Angles come back within 0 to 360, so 350 must not return as -10. The pitches stay away from
    // 90, where yaw and roll cannot be told apart.
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 185, 5), glm::vec3(0, 270, 0), glm::vec3(45, 0, 300)})
        ExpectNear(QuatToEuler(EulerToQuat(e)), e);
}

TEST(TransformTest, WorldPoseFollowsParents) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("P");
    SceneObject& child = engine.CreateObject("C", &parent);
    parent.GetTransform().localPosition = {1, 0, 0};
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().localScale = glm::vec3(2);
    child.GetTransform().localPosition = {0, 0, 1};
    // The child's (0, 0, 1) is doubled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved by
    // the parent's (1, 0, 0).
    ExpectNear(child.GetTransform().WorldPosition(), {3, 0, 0});
    child.GetTransform().SetWorldPosition({1, 5, 0});
    ExpectNear(child.GetTransform().WorldPosition(), {1, 5, 0});
    // With true the world pose is kept, so the parent's yaw becomes the child's own.
    child.SetParent(nullptr, true);
    ExpectNear(child.GetTransform().WorldPosition(), {1, 5, 0});
    ExpectNear(child.GetTransform().WorldEulerAngles(), {0, 90, 0});
}

}  // namespace
