#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace platform {

class SceneObject;

// An axis-aligned rectangle in screen points (design pixels, origin bottom left, y up).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // Edges included, so two elements that share an edge both take a point on it.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where a UI element lies: its rectangle on the screen and how its own local units map to the screen.
struct UiFrame {
    UiRect rect;
    glm::vec2 pivotOnScreen{0.0f};
    glm::vec2 scale{1.0f};  // screen points per local unit of the element (the scales of it and its parents)
    glm::vec2 localMin{0.0f};  // the rectangle in the element's local units, relative to its pivot
    glm::vec2 localSize{0.0f};

    // The whole screen of this size.
    static UiFrame Screen(glm::vec2 size);
    // A screen rectangle as the frame of a canvas at the root of a UI tree.
    static UiFrame Area(const UiRect& area);
    // The frame of `child` inside its parent's frame, from the child's RectTransform (or, for an object
    // without one, a rectangle that fills the parent) and its transform's local position and scale.
    static UiFrame Child(const UiFrame& parent, const SceneObject& child);
};

// The rectangle of a UI element relative to its parent's rectangle, as in common UI toolkits:
// the anchors are points of the parent's rectangle as parts of its size (0 left/bottom, 1 right/top);
// the element's size is the span between its anchors plus `sizeDelta`; its pivot (as parts of its own
// size) sits at the point between the anchors given by the pivot, moved by the anchored position.
// The anchored position is the x and y of the object's Transform local position (z is depth), so code
// and tweens that move the transform move the element. Rotation is not taken into account.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};

    // The RectTransform of an object, added when missing with the values that keep the element where it
    // was (filling its parent).
    static RectTransform& Of(SceneObject& object);

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // The rectangle on the screen.
    UiRect ScreenRect() const;
    // The rectangle's size in the element's own units (before the scales of it and its parents).
    glm::vec2 Size() const;
    // Makes the rectangle this size under the current anchors (sizeDelta absorbs the difference).
    void SetSize(glm::vec2 size);
};

// The frame of any object of a UI tree: measured from the canvas at the root of its tree (which covers
// its Area() whatever its own transform), or from the screen when no canvas is above it.
UiFrame FrameOf(const SceneObject& object);
inline UiRect ScreenRectOf(const SceneObject& object) {
    return FrameOf(object).rect;
}

}  // namespace platform
