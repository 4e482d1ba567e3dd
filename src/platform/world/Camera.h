#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world/Geometry.h"
#include "platform/world/World.h"

namespace platform {

class Engine;

// A view into the world. Left-handed, +Y up: the camera looks along its +Z (Transform::Forward) with
// +X to the right of the picture. Screen points are in the engine's screen size (the 750 x 1334
// design by default), origin bottom left, y up.
class Camera : public WorldComponent {
public:
    float fieldOfView = 60.0f;  // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport: x, y, width, height as parts of the screen
    float depth = 0.0f;                      // cameras draw in rising depth; later is on top
    std::vector<std::string> cullingMask;    // renderer layers this camera draws; empty: every layer

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);

    // The tag of the camera's object ("MainCamera", "Red", …).
    const std::string& Tag() const;
    bool DrawsLayer(std::string_view layer) const;
    // Near and far planes (and the field of view or size) make a projection.
    bool HasValidProjection() const;

    // Viewport width over height in screen points.
    float Aspect() const;
    // The viewport in screen points: x, y, width, height.
    glm::vec4 PixelRect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum GetFrustum() const { return Frustum::FromViewProjection(ViewProjectionMatrix()); }

    // From the near plane through a screen point; direction of unit length.
    Ray ScreenPointToRay(glm::vec2 screen) const;
    // x, y: the screen point; z: the distance in front of the camera along its view (negative behind).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The world point at screen x, y and z units in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 Screen() const;
};

}  // namespace platform
