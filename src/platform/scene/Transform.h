#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class SceneObject;

// Euler degrees (x pitch, y yaw, z roll; applied z, x, y) to a rotation and back, angles in [0, 360).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

// Local position, rotation and scale; world values are derived through the parents.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 LocalEulerAngles() const;             // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;
    void SetWorldPosition(const glm::vec3& position);
    glm::quat WorldRotation() const;
    void SetWorldRotation(const glm::quat& rotation);
    glm::vec3 WorldEulerAngles() const;
    void SetWorldEulerAngles(const glm::vec3& degrees) { SetWorldRotation(EulerToQuat(degrees)); }
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return WorldRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return WorldRotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return WorldRotation() * glm::vec3(1, 0, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    SceneObject& Owner() const { return owner_; }

private:
    SceneObject& owner_;
};

}  // namespace platform
