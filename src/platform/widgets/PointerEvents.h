#pragma once

#include <glm/glm.hpp>

namespace platform {

class Component;
class SceneObject;

// One tap as the input module delivers it. Points are screen points (design pixels, origin bottom
// left, y up).
struct PointerEvent {
    glm::vec2 position{0.0f};       // where the pointer was released
    glm::vec2 pressPosition{0.0f};  // where it was pressed
    int button = 0;                 // 0: touch or primary mouse button
};

// A component that takes taps on its object or the objects below it (Button, Toggle, TapGesture, …).
// A tap goes to the nearest active and enabled one, from the object hit up through its parents.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    // Returns whether the tap did anything (a button that is not interactable takes the tap and does
    // nothing: the tap still goes no further).
    virtual bool OnPointerClick(const PointerEvent& event) = 0;
};

// The nearest active and enabled PointerClickHandler on the object or its parents, with the component
// that carries it; both null when there is none.
struct ClickTarget {
    PointerClickHandler* handler = nullptr;
    Component* component = nullptr;
};
ClickTarget FindClickHandler(SceneObject& from);

}  // namespace platform
