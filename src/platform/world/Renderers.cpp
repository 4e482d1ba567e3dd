/*
 * Registers mesh renderers and panorama spheres with the World while they are enabled, ends a
 * mesh's visible state when it is switched off, and maps panorama directions to texture
 * coordinates and back.
 */
#include "platform/world/Renderers.h"

#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/world/Visibility.h"

namespace platform {

OrientedBox MeshRenderer::WorldBounds() const {
    return OrientedBox::FromLocal(Object().GetTransform().WorldMatrix(), boundsCenter, boundsSize);
}

void MeshRenderer::OnEnable() {
    World::Of(GetEngine()).Add(this);
}

void MeshRenderer::OnDisable() {
    World::Of(GetEngine()).Remove(this);
    // The old state is saved and the flags cleared before the calls, so listeners already find the
    // renderer invisible.
    bool wasVisible = visible_;
    visible_ = false;
    seenThisPass_ = false;
    // A deactivated or destroyed object's own components are going to sleep and hear nothing.
    if (!wasVisible || !Object().ActiveInHierarchy()) return;
    // Raw pointers stay valid here: objects are freed only after every OnDisable has run.
    for (auto* listener : Object().GetComponents<VisibilityListener>())
        if (auto* c = dynamic_cast<Component*>(listener); c && c->IsActiveAndEnabled()) listener->OnBecameInvisible();
}

void PanoramaSphere::SetTexture(std::string path) {
    texture = std::move(path);
    // An empty path drops the loaded texture. The member is read because path has been moved from.
    loaded_ = texture.empty() ? nullptr : GetEngine().Resources().GetTexture(texture);
}

// +Z maps to the centre (0.5, 0.5), +X to u = 0.75 and straight up to v = 0. The length of d does
// not matter, and the seam lies at -Z.
glm::vec2 PanoramaSphere::TextureCoordinate(glm::vec3 d) {
    constexpr float PI = std::numbers::pi_v<float>;
    float yaw = std::atan2(d.x, d.z);
    float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return {0.5f + yaw / (2.0f * PI), 0.5f - pitch / PI};
}

// Inverse of TextureCoordinate with a unit result: (0.75, 0.5) gives yaw PI / 2 and so +X.
glm::vec3 PanoramaSphere::Direction(glm::vec2 uv) {
    constexpr float PI = std::numbers::pi_v<float>;
    float yaw = (uv.x - 0.5f) * 2.0f * PI;
    float pitch = (0.5f - uv.y) * PI;
    return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

void PanoramaSphere::Awake() {
    // Loads a path that was set directly on the field before Awake.
    if (!texture.empty()) SetTexture(texture);
}

void PanoramaSphere::OnEnable() {
    World::Of(GetEngine()).Add(this);
}
void PanoramaSphere::OnDisable() {
    World::Of(GetEngine()).Remove(this);
}

}  // namespace platform
