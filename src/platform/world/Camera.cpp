/*
 * Converts between the world, the camera's own space and screen points, and keeps enabled cameras
 * in the World's list, which Main searches. Camera space has x to the right, y up and z forward.
 * The viewport rect gives PixelRect, which gives Aspect, and HasValidProjection must pass before a
 * conversion divides by them; otherwise each conversion returns a fallback. Position and rotation
 * come from the transform, whose scale is not applied to the view.
 */
#include "platform/world/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"

namespace platform {

namespace {

// Keeps a point in the camera's plane from dividing by zero.
constexpr float MIN_VIEW_DEPTH = 1e-6f;

}  // namespace

Camera* Camera::Main(Engine& engine) {
    for (Camera* c : World::Of(engine).Cameras())
        if (c->IsActiveAndEnabled() && c->Tag() == "MainCamera") return c;
    return nullptr;
}

const std::string& Camera::Tag() const {
    return Object().Tag();
}

bool Camera::DrawsLayer(std::string_view layer) const {
    return cullingMask.empty() ||
           std::find(cullingMask.begin(), cullingMask.end(), layer) != cullingMask.end();
}

bool Camera::HasValidProjection() const {
    // Written as negated comparisons so that NaN fails as well.
    if (!(Aspect() > 0.0f) || !(farClipPlane > nearClipPlane)) return false;
    if (orthographic) return orthographicSize > 0.0f;
    return nearClipPlane > 0.0f && fieldOfView > 0.0f && fieldOfView < 180.0f;
}

glm::vec2 Camera::Screen() const {
    return World::Of(GetEngine()).ScreenSize();
}

glm::vec4 Camera::PixelRect() const {
    glm::vec2 s = Screen();
    // A rect of (0.5, 0, 0.5, 1) on a 1280 by 720 screen gives (640, 0, 640, 720), the right half.
    return {rect.x * s.x, rect.y * s.y, rect.z * s.x, rect.w * s.y};
}

float Camera::Aspect() const {
    glm::vec4 r = PixelRect();
    return r.w > 0.0f ? r.z / r.w : 0.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = Object().GetTransform();
    // The conjugate is the inverse only for a unit quaternion, hence the normalize. The product
    // below moves a point first and rotates it second.
    glm::mat4 rotation = glm::mat4_cast(glm::conjugate(glm::normalize(t.WorldRotation())));
    return glm::translate(rotation, -t.WorldPosition());
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (!HasValidProjection()) return glm::mat4(1.0f);
    float aspect = Aspect();
    if (orthographic) {
        // orthographicSize is half the height: 5 with aspect 2 shows x from -10 to 10 and y from
        // -5 to 5.
        float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const Transform& t = Object().GetTransform();
    glm::quat rotation = glm::normalize(t.WorldRotation());
    glm::vec3 position = t.WorldPosition();
    if (!HasValidProjection()) return {position, rotation * glm::vec3(0, 0, 1)};
    glm::vec4 r = PixelRect();
    glm::vec2 ndc((screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f);
    glm::vec3 origin, direction;
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        origin = glm::vec3(ndc.x * w, ndc.y * h, nearClipPlane);
        direction = glm::vec3(0, 0, 1);
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        direction = glm::normalize(glm::vec3(ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f));
        // Away from the centre direction.z is below 1, so the division is what puts the origin on
        // the near plane rather than short of it.
        origin = direction * (nearClipPlane / direction.z);
    }
    return {position + rotation * origin, rotation * direction};
}

// The returned z is the depth along the view direction, not the distance. Negative means behind
// the camera, where a perspective x and y come out mirrored, so check z before using them.
glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Transform& t = Object().GetTransform();
    glm::vec3 v = glm::conjugate(glm::normalize(t.WorldRotation())) * (world - t.WorldPosition());
    if (!HasValidProjection()) return {0.0f, 0.0f, v.z};
    glm::vec2 ndc;
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        ndc = {v.x / w, v.y / h};
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // copysign keeps a point just behind the camera on its own side.
        float z = std::abs(v.z) < MIN_VIEW_DEPTH ? std::copysign(MIN_VIEW_DEPTH, v.z) : v.z;
        ndc = {v.x / (z * tanHalf * Aspect()), v.y / (z * tanHalf)};
    }
    glm::vec4 r = PixelRect();
    return {r.x + (ndc.x + 1.0f) * 0.5f * r.z, r.y + (ndc.y + 1.0f) * 0.5f * r.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Transform& t = Object().GetTransform();
    glm::quat rotation = glm::normalize(t.WorldRotation());
    glm::vec3 position = t.WorldPosition();
    if (!HasValidProjection()) return position + rotation * glm::vec3(0, 0, screen.z);
    glm::vec4 r = PixelRect();
    glm::vec2 ndc((screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f);
    glm::vec3 v;
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        v = {ndc.x * w, ndc.y * h, screen.z};
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Not normalized, so screen.z is a depth: with a field of view of 90, aspect 1 and ndc
        // (0.5, 0), depth 10 gives (5, 0, 10). At depth 0 every screen point gives the camera's
        // position.
        v = glm::vec3(ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f) * screen.z;
    }
    return position + rotation * v;
}

void Camera::Awake() {
    // Logged only here; when the projection turns invalid later, the methods above use their
    // fallbacks without a message.
    if (!HasValidProjection())
        GetLog().Error("Camera on " + Object().Path() +
                       ": no usable projection (needs a viewport rect of positive size, nearClipPlane below "
                       "farClipPlane, and a positive nearClipPlane and fieldOfView below 180, or a positive "
                       "orthographicSize); it draws nothing");
}

void Camera::OnEnable() {
    World::Of(GetEngine()).Add(this);
}
void Camera::OnDisable() {
    World::Of(GetEngine()).Remove(this);
}

}  // namespace platform
