/*
 * Rebuild gathers the children that count and measures the object, the subclass's Place works out
 * a top left corner and size for each child, and PutAt turns those into anchors and a position.
 * Nothing is remembered between runs, so each one starts from the current children and sizes.
 */
#include "platform/widgets/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/widgets/RectTransform.h"

namespace platform {

void LayoutGroup::Rebuild() {
    std::vector<SceneObject*> children;
    // Hidden or dying children are left out before placing, so they leave no gap.
    for (SceneObject* c : Object().Children())
        if (c->ActiveSelf() && !c->IsDestroying()) children.push_back(c);
    if (children.empty()) return;
    Place(children, FrameOf(Object()).localSize);
}

void LayoutGroup::PutAt(SceneObject& child, glm::vec2 topLeft, glm::vec2 size) {
    RectTransform& rt = RectTransform::Of(child);
    rt.anchorMin = glm::vec2(0.0f, 1.0f);
    rt.anchorMax = glm::vec2(0.0f, 1.0f);
    rt.sizeDelta = size;
    // The position runs from the parent's top left corner to the child's pivot, with y up. For
    // topLeft (10, 20), size 100 x 50 and a centred pivot it is (60, -45).
    rt.SetAnchoredPosition({topLeft.x + rt.pivot.x * size.x, -topLeft.y - (1.0f - rt.pivot.y) * size.y});
}

int GridLayoutGroup::Columns(float width) const {
    if (constraintCount > 0) return constraintCount;
    float inner = width - padding.x - padding.y;
    float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    // n columns need only n - 1 gaps, so one spacing is added before dividing: width 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small term keeps a rounding error from
    // losing a column that fits exactly.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

void GridLayoutGroup::Place(const std::vector<SceneObject*>& children, glm::vec2 area) {
    int columns = Columns(area.x);
    for (size_t i = 0; i < children.size(); ++i) {
        int column = static_cast<int>(i) % columns;
        int row = static_cast<int>(i) / columns;
        glm::vec2 topLeft(padding.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                          padding.z + static_cast<float>(row) * (cellSize.y + spacing.y));
        PutAt(*children[i], topLeft, cellSize);
    }
}

void VerticalLayoutGroup::Place(const std::vector<SceneObject*>& children, glm::vec2 area) {
    float y = padding.z;
    float innerWidth = area.x - padding.x - padding.y;
    for (SceneObject* child : children) {
        // The child's own height (and width) as it stands, before the anchors are moved.
        glm::vec2 own = FrameOf(*child).localSize;
        // PutAt stores this height as sizeDelta between joined anchors, so the next run reads the
        // same height back and repeated rebuilds do not drift.
        glm::vec2 size(childControlWidth ? innerWidth : own.x, own.y);
        PutAt(*child, {padding.x, y}, size);
        y += size.y + spacing;
    }
}

}  // namespace platform
