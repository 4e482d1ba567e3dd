#include "platform/world/Renderers.h"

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
    loaded_ = texture.empty() ? nullptr : GetEngine().Resources().GetTexture(texture);
}

void PanoramaSphere::Awake() {
    if (!texture.empty()) SetTexture(texture);
}

void PanoramaSphere::OnEnable() {
    World::Of(GetEngine()).Add(this);
}
void PanoramaSphere::OnDisable() {
    World::Of(GetEngine()).Remove(this);
}

}  // namespace platform
