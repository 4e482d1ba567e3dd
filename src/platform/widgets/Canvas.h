#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

class Camera;
class Engine;
class SceneObject;

// The root of a UI tree. A canvas at the top of its tree covers the whole screen (the screen size
// the cameras use, by default the 750 x 1334 design; origin bottom left, y up) whatever its own
// transform; a canvas inside another canvas's tree is laid
// out like any other element and belongs to that tree. Of several root canvases, the one with the
// higher sortingOrder is drawn on top and takes taps first; on equal orders the later one in the
// hierarchy is on top. A root canvas with a world camera covers that camera's viewport instead of
// the whole screen (a portrait design letterboxed on a wide screen).
class Canvas final : public WidgetComponent, public Inspectable {
public:
    int sortingOrder = 0;
    // The object whose Camera draws the canvas; none: the canvas covers the screen.
    ObjectRef worldCamera;

    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    // The screen rectangle the canvas covers when it is the root of its tree.
    UiRect Area() const;

    // The screen in screen points: the world's screen size (the design size unless changed).
    static glm::vec2 ScreenSize(Engine& engine);

    // The canvas at the root of the object's UI tree (the highest canvas among it and its parents).
    static Canvas* RootOf(const SceneObject& object);

    // A world camera object without a Camera is reported, naming both.
    void Awake() override;
    std::string Inspect() const override;
};

// The root canvases that are active and enabled, bottom first (the drawing order).
std::vector<Canvas*> RootCanvases(Engine& engine);

// An object of a UI tree: it or a parent carries a Canvas, or it has a RectTransform.
bool IsUiElement(const SceneObject& object);

}  // namespace platform
