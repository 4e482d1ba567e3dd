/*
 * Gives each engine one World on demand and makes the engine ready for world components.
 * InstallWorld first registers the component types under string names, then adds the physics and
 * visibility modules. The World is kept as a service of the engine, so code that passes the same
 * engine to World::Of shares the same component lists, screen size and collider counter.
 */
#include "platform/world/World.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/world/Camera.h"
#include "platform/world/Grid.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "platform/world/Visibility.h"

namespace platform {

// Looks for the service before making one, so repeated calls with one engine return the same
// World. The engine's service keeps the object alive after the local shared_ptr goes; the
// reference must not outlive that service.
World& World::Of(Engine& engine) {
    if (World* world = engine.GetService<World>()) return *world;
    auto world = std::make_shared<World>();
    engine.SetService<World>(world);
    return *world;
}

void RegisterWorldTypes(Registry& registry) {
    {
        auto b = registry.Register<Camera>("Camera");
        b.Field("fieldOfView", &Camera::fieldOfView)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("rect", &Camera::rect)
            .Field("depth", &Camera::depth)
            .Field("cullingMask", &Camera::cullingMask);
    }
    {
        // The texture field holds only the path, while the loaded picture is a separate private
        // pointer. A plain write to the field leaves that pointer as it was; SetTexture is the
        // call that changes the picture.
        auto b = registry.Register<PanoramaSphere>("PanoramaSphere");
        b.Field("texture", &PanoramaSphere::texture)
            .Field("radius", &PanoramaSphere::radius)
            .Field("layer", &PanoramaSphere::layer)
            .Method("SetTexture", &PanoramaSphere::SetTexture);
    }
    {
        // The visibility flags are not registered: they are results that VisibilityModule works
        // out in its passes, not settings.
        auto b = registry.Register<MeshRenderer>("MeshRenderer");
        b.Field("boundsCenter", &MeshRenderer::boundsCenter)
            .Field("boundsSize", &MeshRenderer::boundsSize)
            .Field("materialName", &MeshRenderer::materialName)
            .Field("layer", &MeshRenderer::layer)
            .Field("color", &MeshRenderer::color)
            .Field("texture", &MeshRenderer::texture)
            .Method("SetMaterial", &MeshRenderer::SetMaterial);
    }
    {
        auto b = registry.Register<BoxCollider>("BoxCollider");
        b.Field("center", &BoxCollider::center)
            .Field("size", &BoxCollider::size)
            .Field("isTrigger", &BoxCollider::isTrigger);
    }
    registry.Register<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("freezePositionX", &Rigidbody::freezePositionX)
        .Field("freezePositionY", &Rigidbody::freezePositionY)
        .Field("freezePositionZ", &Rigidbody::freezePositionZ)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Method("FreezeAll", &Rigidbody::FreezeAll);
    registry.Register<Grid>("Grid").Field("cellSize", &Grid::cellSize);
}

// The two checks are independent: an engine that already has its own PhysicsModule keeps it and
// still gets the VisibilityModule.
void InstallWorldModules(Engine& engine) {
    if (!engine.GetModule<PhysicsModule>()) engine.AddModule(std::make_unique<PhysicsModule>());
    if (!engine.GetModule<VisibilityModule>()) engine.AddModule(std::make_unique<VisibilityModule>());
}

void InstallWorld(Engine& engine) {
    RegisterWorldTypes(engine.Types());
    InstallWorldModules(engine);
}

}  // namespace platform
