#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace platform {

class Canvas;
class Engine;
class Graphic;

struct UiHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// The topmost graphic under a screen point that takes taps (active, enabled, raycastTarget): root
// canvases from the top (sortingOrder, then hierarchy order), and inside a canvas in reverse drawing
// order (children over their parent, later siblings over earlier ones). Inactive objects, the
// trees of disabled canvases and graphics whose clip (ClipRectOf) leaves the point out are skipped.
std::optional<UiHit> RaycastUi(Engine& engine, glm::vec2 screenPoint);

}  // namespace platform
