/*
 * Turns anchors, sizes, pivots and transforms into screen rectangles. FrameOf climbs from the
 * object to the top, picks a starting frame from the root canvas or the screen, then comes back
 * down applying UiFrame::Child once per level. Nothing is cached: every query walks the chain
 * again and sees the current values. The anchored position is the transform's own localPosition,
 * so moving either moves both.
 */
#include "platform/widgets/RectTransform.h"

#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"

namespace platform {

UiFrame UiFrame::Screen(glm::vec2 size) {
    return Area({glm::vec2(0.0f), size});
}

UiFrame UiFrame::Area(const UiRect& area) {
    UiFrame f;
    f.rect = area;
    f.pivotOnScreen = area.Center();
    f.scale = glm::vec2(1.0f);
    // Local coordinates have their origin at the pivot, here the centre, so the lower left corner
    // lies half the size below it.
    f.localMin = -area.Size() * 0.5f;
    f.localSize = area.Size();
    return f;
}

UiFrame UiFrame::Child(const UiFrame& parent, const SceneObject& child) {
    // An object without a RectTransform fills its parent.
    glm::vec2 anchorMin(0.0f), anchorMax(1.0f), sizeDelta(0.0f), pivot(0.5f);
    if (const auto* rt = detail::ExactComponent<RectTransform>(child)) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        sizeDelta = rt->sizeDelta;
        pivot = rt->pivot;
    }
    const Transform& t = child.GetTransform();
    glm::vec2 position(t.localPosition.x, t.localPosition.y);
    glm::vec2 scale(t.localScale.x, t.localScale.y);

    glm::vec2 low = parent.localMin + anchorMin * parent.localSize;
    glm::vec2 high = parent.localMin + anchorMax * parent.localSize;
    glm::vec2 size = (anchorMax - anchorMin) * parent.localSize + sizeDelta;
    // The anchors span a box in the parent, and position offsets the pivot from the matching point
    // of that box. In a 200 x 100 parent, full stretch with sizeDelta (-20, -10) gives size 180 x
    // 90, and a centred pivot lands on the parent's centre when position is zero.
    glm::vec2 pivotInParent = low + (high - low) * pivot + position;

    UiFrame f;
    // Only the parent's scale applies here; the child's own scale acts around its pivot and must
    // not shift it.
    f.pivotOnScreen = parent.pivotOnScreen + parent.scale * pivotInParent;
    f.scale = parent.scale * scale;
    f.localMin = -pivot * size;
    f.localSize = size;
    glm::vec2 a = f.pivotOnScreen + f.scale * f.localMin;
    glm::vec2 b = a + f.scale * size;
    // A negative scale swaps the corners, so they are sorted to keep min below max.
    f.rect = {glm::min(a, b), glm::max(a, b)};
    return f;
}

UiFrame FrameOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    int canvasAt = -1;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        // A canvas higher up overwrites the index, leaving the root canvas's place in the chain.
        if (detail::ExactComponent<Canvas>(*o)) canvasAt = static_cast<int>(chain.size());
        chain.push_back(o);
    }
    UiFrame frame = UiFrame::Screen(Canvas::ScreenSize(object.GetEngine()));
    int from = static_cast<int>(chain.size()) - 1;
    if (canvasAt >= 0) {
        // The root canvas itself covers its area, whatever its own rectangle.
        from = canvasAt - 1;
        frame = UiFrame::Area(detail::ExactComponent<Canvas>(*chain[canvasAt])->Area());
    }
    // The chain runs from object to root, hence the countdown. When the object is itself the root
    // canvas, from is -1 and its area is returned unchanged.
    for (int i = from; i >= 0; --i) frame = UiFrame::Child(frame, *chain[i]);
    return frame;
}

RectTransform& RectTransform::Of(SceneObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    auto& rt = object.AddComponent<RectTransform>();
    // These match what UiFrame::Child assumes for an object without the component, so adding it
    // changes neither place nor size.
    rt.anchorMin = glm::vec2(0.0f);
    rt.anchorMax = glm::vec2(1.0f);
    rt.sizeDelta = glm::vec2(0.0f);
    rt.pivot = glm::vec2(0.5f);
    return rt;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3& p = Object().GetTransform().localPosition;
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    glm::vec3& p = Object().GetTransform().localPosition;
    p.x = position.x;
    p.y = position.y;
}

UiRect RectTransform::ScreenRect() const {
    return FrameOf(Object()).rect;
}

glm::vec2 RectTransform::Size() const {
    return FrameOf(Object()).localSize;
}

void RectTransform::SetSize(glm::vec2 size) {
    // Size grows one for one with sizeDelta while the anchors stay put, so adding the difference
    // works for stretched elements too: going from 300 to 250 wide lowers sizeDelta.x by 50.
    sizeDelta += size - Size();
}

}  // namespace platform
