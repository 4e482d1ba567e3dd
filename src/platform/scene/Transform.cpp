#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneObject.h"

namespace platform {

glm::vec3 Transform::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation)); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = glm::quat(glm::radians(degrees)); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) m = p->GetTransform().LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::WorldPosition() const { return glm::vec3(WorldMatrix()[3]); }

void Transform::SetWorldPosition(const glm::vec3& position) {
    SceneObject* parent = owner_.Parent();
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

glm::vec3 Transform::WorldEulerAngles() const { return glm::degrees(glm::eulerAngles(WorldRotation())); }

glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale;
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) s *= p->GetTransform().localScale;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace platform
