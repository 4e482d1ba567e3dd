#include "platform/world/Visibility.h"

#include <algorithm>
#include <vector>

#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"

namespace platform {

namespace {

// Calls `call` on the enabled VisibilityListener components of the object. Indexes rather than
// iterators: a listener may add components to its object.
template <class F>
void Notify(SceneObject& object, F call) {
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        auto* listener = dynamic_cast<VisibilityListener*>(c);
        if (listener && c->IsActiveAndEnabled()) call(*listener);
    }
}

}  // namespace

void VisibilityModule::AfterLateUpdate(Engine& engine) {
    Run(engine);
}

void VisibilityModule::Run(Engine& engine) {
    World& world = World::Of(engine);
    std::vector<Camera*> cameras;
    for (Camera* c : world.Cameras())
        if (c->IsActiveAndEnabled() && c->HasValidProjection()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Poses as they stand after LateUpdate; what listeners move now shows in the next pass.
    std::vector<MeshRenderer*> renderers = world.Renderers();
    std::vector<OrientedBox> bounds;
    bounds.reserve(renderers.size());
    for (MeshRenderer* r : renderers) {
        r->seenThisPass_ = false;
        bounds.push_back(r->WorldBounds());
    }

    // Nothing is freed during the pass, so the pointers stay valid; listeners may still switch things off.
    for (Camera* camera : cameras) {
        if (!camera->IsActiveAndEnabled()) continue;
        Frustum frustum = camera->GetFrustum();
        for (size_t i = 0; i < renderers.size(); ++i) {
            MeshRenderer* r = renderers[i];
            if (!r->IsActiveAndEnabled() || !camera->DrawsLayer(r->layer) || !frustum.Intersects(bounds[i])) continue;
            r->seenThisPass_ = true;
            Notify(r->Object(), [camera](VisibilityListener& l) { l.OnWillRenderObject(*camera); });
            if (!camera->IsActiveAndEnabled()) break;
        }
    }

    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || r->seenThisPass_ == r->visible_) continue;
        r->visible_ = r->seenThisPass_;
        if (r->visible_)
            Notify(r->Object(), [](VisibilityListener& l) { l.OnBecameVisible(); });
        else
            Notify(r->Object(), [](VisibilityListener& l) { l.OnBecameInvisible(); });
    }
}

}  // namespace platform
