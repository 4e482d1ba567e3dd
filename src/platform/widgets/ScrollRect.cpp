#include "platform/widgets/ScrollRect.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/UiRaycast.h"
#include "platform/widgets/Graphic.h"

namespace platform {
namespace {

// The content's rectangle together with its active children's (each child's frame from the content's,
// so a long list is measured in one pass).
UiRect ExtentOf(const SceneObject& content) {
    const UiFrame frame = FrameOf(content);
    UiRect r = frame.rect;
    for (const SceneObject* child : content.Children()) {
        if (!child->ActiveInHierarchy()) continue;
        UiRect c = UiFrame::Child(frame, *child).rect;
        r = {glm::min(r.min, c.min), glm::max(r.max, c.max)};
    }
    return r;
}

}  // namespace

void ScrollRect::OnEnable() {
    if (auto* input = GetEngine().GetModule<InputModule>())
        listener_ = input->AddDragListener([this](const DragEvent& e) { OnDrag(e); }, GetHandle());
}

void ScrollRect::OnDisable() {
    if (auto* input = GetEngine().GetModule<InputModule>(); input && listener_) input->RemoveDragListener(listener_);
    listener_ = 0;
    dragging_ = false;
}

bool ScrollRect::HoldsPress(glm::vec2 screenPoint) const {
    // The nearest scroller above whatever the finger went down on takes the drag, so a list under a
    // popup does not scroll when the popup is dragged.
    std::optional<UiHit> hit = RaycastUi(GetEngine(), screenPoint);
    if (!hit) return false;
    for (const SceneObject* o = &hit->graphic->Object(); o; o = o->Parent()) {
        const ScrollRect* s = detail::ExactComponent<ScrollRect>(*o);
        if (s && s->IsActiveAndEnabled()) return s == this;
    }
    return false;
}

void ScrollRect::OnDrag(const DragEvent& e) {
    if (e.phase == DragPhase::Start) {
        // The start repeats the first step's movement: only steps and the end move the content.
        dragging_ = e.button == 0 && HoldsPress(e.pressPosition);
        return;
    }
    if (!dragging_) return;
    ScrollBy(e.delta);
    if (e.phase == DragPhase::End) dragging_ = false;
}

glm::vec2 ScrollRect::ScrollBy(glm::vec2 screenDelta) {
    SceneObject* moved = content.Get();
    if (!moved || !moved->Parent()) return glm::vec2(0.0f);
    UiRect view = ScreenRectOf(Object());
    UiRect extent = ExtentOf(*moved);
    glm::vec2 d(0.0f);
    if (horizontal)
        d.x = std::clamp(screenDelta.x, std::min(0.0f, view.max.x - extent.max.x),
                         std::max(0.0f, view.min.x - extent.min.x));
    if (vertical)
        d.y = std::clamp(screenDelta.y, std::min(0.0f, view.max.y - extent.max.y),
                         std::max(0.0f, view.min.y - extent.min.y));
    if (d == glm::vec2(0.0f)) return d;
    // The anchored position is in the parent's units.
    glm::vec2 parentScale = FrameOf(*moved->Parent()).scale;
    glm::vec3& p = moved->GetTransform().localPosition;
    if (parentScale.x != 0.0f) p.x += d.x / parentScale.x;
    if (parentScale.y != 0.0f) p.y += d.y / parentScale.y;
    return d;
}

}  // namespace platform
