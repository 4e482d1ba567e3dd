/*
 * Finds the graphic that takes a tap by walking each canvas tree from the top and computing
 * rectangles on the way down, stopping at the first hit.
 */
#include "platform/widgets/UiRaycast.h"

#include "platform/Engine.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/RectTransform.h"

namespace platform {
namespace {

Graphic* HitTree(SceneObject& object, const UiFrame& frame, glm::vec2 point) {
    // Nothing below a mask takes a point outside it (the callers above have checked their own masks).
    const bool clippedOut = MasksChildren(object) && !frame.rect.Contains(point);
    const auto& children = object.Children();
    // Children are tried before this object's own rectangle is tested, as they may reach outside
    // it. A point outside a mask skips them and then fails the test below too.
    for (auto it = children.rbegin(); !clippedOut && it != children.rend(); ++it) {
        SceneObject& child = **it;
        if (!child.ActiveInHierarchy()) continue;
        if (auto* nested = detail::ExactComponent<Canvas>(child); nested && !nested->Enabled()) continue;
        if (Graphic* g = HitTree(child, UiFrame::Child(frame, child), point)) return g;
    }
    if (!frame.rect.Contains(point)) return nullptr;
    // When nothing here takes taps, the search goes on to the siblings drawn earlier, then to the
    // parent.
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->TakesTaps()) return g;
    return nullptr;
}

}  // namespace

std::optional<UiHit> RaycastUi(Engine& engine, glm::vec2 screenPoint) {
    std::vector<Canvas*> canvases = RootCanvases(engine);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* g = HitTree((*it)->Object(), UiFrame::Area((*it)->Area()), screenPoint))
            return UiHit{g, *it};
    return std::nullopt;
}

}  // namespace platform
