/*
 * Answers which canvas governs an object, what screen rectangle it covers and in what order root
 * canvases stack. FrameOf in RectTransform.cpp starts its layout from Area, so a change there
 * moves a whole UI tree. The camera is held as an ObjectRef and resolved again at each use, so
 * Area follows a camera that is swapped or destroyed.
 */
#include "platform/widgets/Canvas.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/widgets/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/world/World.h"

namespace platform {

glm::vec2 Canvas::ScreenSize(Engine& engine) {
    return World::Of(engine).ScreenSize();
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* root = nullptr;
    // The climb goes on past the first canvas: one found higher up replaces it, so a nested canvas
    // yields to the outer one.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = detail::ExactComponent<Canvas>(*o)) root = c;
    return root;
}

Camera* Canvas::WorldCamera() const {
    SceneObject* o = worldCamera.Get();
    // A camera object already being destroyed counts as none, which sends Area back to the full
    // screen.
    return o && !o->IsDestroying() ? o->GetComponent<Camera>() : nullptr;
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera = camera ? ObjectRef{camera->Object().Path(), camera->Object().GetHandle()} : ObjectRef{};
}

UiRect Canvas::Area() const {
    if (const Camera* camera = WorldCamera()) {
        glm::vec4 r = camera->PixelRect();
        // PixelRect gives a corner and a size, UiRect takes two corners: (100, 0, 550, 1334)
        // becomes (100, 0) to (650, 1334).
        return {{r.x, r.y}, {r.x + r.z, r.y + r.w}};
    }
    return {glm::vec2(0.0f), ScreenSize(GetEngine())};
}

void Canvas::Awake() {
    if (SceneObject* o = worldCamera.Get(); o && !o->GetComponent<Camera>())
        GetLog().Error(Object().Path() + ": Canvas: worldCamera " + o->Path() + " has no Camera");
}

std::string Canvas::Inspect() const {
    std::string out = sortingOrder ? "sortingOrder=" + std::to_string(sortingOrder) : "";
    if (SceneObject* o = worldCamera.Get())
        out += (out.empty() ? "" : " ") + std::string("worldCamera=") + o->Path();
    return out;
}

namespace {

void CollectCanvases(SceneObject& object, std::vector<Canvas*>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (auto* c = detail::ExactComponent<Canvas>(object)) {
        // Canvases further down belong to this one's tree.
        if (c->IsActiveAndEnabled()) out.push_back(c);
        // Returns even when this canvas is disabled, so a canvas nested in it is not taken for a
        // root in its place.
        return;
    }
    for (SceneObject* child : object.Children()) CollectCanvases(*child, out);
}

}  // namespace

std::vector<Canvas*> RootCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    for (SceneObject* root : engine.Roots()) CollectCanvases(*root, out);
    // Stability matters: canvases were gathered parents first in hierarchy order, and equal
    // sortingOrder values must keep that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

bool IsUiElement(const SceneObject& object) {
    return object.GetComponent<RectTransform>() != nullptr || Canvas::RootOf(object) != nullptr;
}

}  // namespace platform
