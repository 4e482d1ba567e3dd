#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/widgets/WidgetComponent.h"

namespace platform {

class SceneObject;

// Places the active children of its object (list content), from the top left corner of the object's
// rectangle inside the padding. It sets each child's RectTransform (adding one when missing): anchors
// at the top left of the parent (both ends, so the child keeps a fixed size), the size it decides, and
// the anchored position; the child's pivot is kept. Runs when enabled and after every LateUpdate, so a
// child added in a frame has its place before the next frame's taps; Rebuild() does it at once.
class LayoutGroup : public WidgetComponent {
public:
    glm::vec4 padding{0.0f};  // left, right, top, bottom, in the object's units

    void Rebuild();

    void OnEnable() override { Rebuild(); }
    void LateUpdate() override { Rebuild(); }

protected:
    // Children in sibling order; `area` is the object's rectangle size in its own units.
    virtual void Place(const std::vector<SceneObject*>& children, glm::vec2 area) = 0;
    // Puts a child's rectangle at `topLeft` (x right, y down from the parent's top left corner) with `size`.
    static void PutAt(SceneObject& child, glm::vec2 topLeft, glm::vec2 size);
};

// Cells of one size, left to right, then top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    int constraintCount = 0;  // columns; 0: as many as fit the width (at least one)

    // Columns used for an area of this width.
    int Columns(float width) const;

protected:
    void Place(const std::vector<SceneObject*>& children, glm::vec2 area) override;
};

// Children stacked from the top, each keeping its own height, `spacing` apart.
class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;  // children take the width inside the padding; false: their own width

protected:
    void Place(const std::vector<SceneObject*>& children, glm::vec2 area) override;
};

}  // namespace platform
