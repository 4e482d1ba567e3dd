#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Refs.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

struct DragEvent;

// A drag that begins on its object (or on anything below it that no nearer ScrollRect holds) moves
// `content` with the finger, along the axes switched on, inside the object's rectangle (the viewport;
// put a RectMask on the same object to clip what lies outside). The content never leaves a gap: it
// moves down only while its top stands above the viewport's top, up only while its bottom lies below
// the viewport's bottom (and likewise sideways). The content's extent is its own rectangle together
// with those of its active children, so a list that grows scrolls further without being resized.
class ScrollRect final : public WidgetComponent {
public:
    ObjectRef content;
    bool horizontal = false;
    bool vertical = true;

    // Moves the content by a screen movement, kept within the scroll range; returns the movement made.
    glm::vec2 ScrollBy(glm::vec2 screenDelta);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDrag(const DragEvent& event);
    bool HoldsPress(glm::vec2 screenPoint) const;

    int listener_ = 0;
    bool dragging_ = false;
};

}  // namespace platform
