/*
 * Computes an object's placement from its local position, rotation and scale. World values are not
 * stored: each call walks the owner's parents up to the root, so a change to a parent shows at
 * once but every query costs the depth of the tree. The world setters go the other way and rewrite
 * only the local value, relative to the parent.
 */
#include "platform/scene/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneObject.h"

namespace platform {

// Euler angles apply z, then x, then y about the world axes (yaw last), the order content authors
// know from common engines: a panorama's yaw and pitch never interfere with a roll.
glm::quat EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);  // m[column][row]
    // Rounding can push the sine slightly past 1, for which asin gives NaN.
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: fold the roll into the yaw
        // At a pitch of 90 only yaw minus roll can be told apart, so (90, 30, 10) comes back as
        // about (90, 20, 0). The usual formulas would divide up two values near zero here.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Wraps into [0, 360): -30 becomes 330.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = EulerToQuat(degrees); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    // Parents multiply from the left, so a point passes through the nearest parent first and the
    // root last.
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) m = p->GetTransform().LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::WorldPosition() const { return glm::vec3(WorldMatrix()[3]); }

void Transform::SetWorldPosition(const glm::vec3& position) {
    SceneObject* parent = owner_.Parent();
    // With a parent at (10, 0, 0) scaled by 2, the world position (14, 0, 0) is stored as (2, 0,
    // 0).
    localPosition = parent ? parent->GetTransform().InverseTransformPoint(position) : position;
}

glm::quat Transform::WorldRotation() const {
    glm::quat q = localRotation;
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) q = p->GetTransform().localRotation * q;
    return q;
}

void Transform::SetWorldRotation(const glm::quat& rotation) {
    SceneObject* parent = owner_.Parent();
    localRotation = parent ? glm::inverse(parent->GetTransform().WorldRotation()) * rotation : rotation;
}

glm::vec3 Transform::WorldEulerAngles() const { return QuatToEuler(WorldRotation()); }

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate below a
// rotated parent with uneven scale.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale;
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) s *= p->GetTransform().localScale;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

// Needs an invertible world matrix: no scale from here up to the root may be 0 on an axis.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace platform
