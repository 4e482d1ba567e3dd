#pragma once

#include "platform/Engine.h"

namespace platform {

class Camera;

// Implemented by components that want to know when their object's MeshRenderer is drawn.
class VisibilityListener {
public:
    virtual ~VisibilityListener() = default;
    // Once per camera that draws the renderer in this step, before the picture is made.
    virtual void OnWillRenderObject(Camera& /*camera*/) {}
    // Seen by no camera in the previous pass and by at least one in this one.
    virtual void OnBecameVisible() {}
    // The reverse; also at once when a visible renderer is disabled on an active object.
    virtual void OnBecameInvisible() {}
};

// After LateUpdate: for each enabled camera (rising depth) and each enabled MeshRenderer on a layer
// the camera draws whose world bounds meet the camera's frustum, calls OnWillRenderObject on the
// renderer's object; then reports the renderers that became visible or invisible. Occlusion is not
// considered: a renderer behind another still counts as drawn.
class VisibilityModule : public EngineModule {
public:
    void AfterLateUpdate(Engine& engine) override;
    // The visibility pass on its own (tests, benchmarks).
    static void Run(Engine& engine);
};

}  // namespace platform
