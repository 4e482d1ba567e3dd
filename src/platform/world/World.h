#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace platform {

class Engine;
class Camera;
class MeshRenderer;
class PanoramaSphere;
class BoxCollider;
class Rigidbody;

// The portrait design screen that screen points are measured in (origin bottom left, y up).
constexpr float DESIGN_SCREEN_WIDTH = 750.0f;
constexpr float DESIGN_SCREEN_HEIGHT = 1334.0f;

// The world components of one engine that are enabled on active objects, in the order they were
// enabled. Kept by the components themselves, so ray casts and the renderer need no scene walk.
class World {
public:
    // The engine's world, made on first use.
    static World& Of(Engine& engine);

    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<PanoramaSphere*>& Spheres() const { return spheres_; }
    const std::vector<BoxCollider*>& Colliders() const { return colliders_; }
    const std::vector<Rigidbody*>& Bodies() const { return bodies_; }

    // The size in screen points that cameras map their viewport rectangles to.
    glm::vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    uint64_t NextColliderId() { return ++lastColliderId_; }

    void Add(Camera* c) { cameras_.push_back(c); }
    void Remove(Camera* c) { std::erase(cameras_, c); }
    void Add(MeshRenderer* r) { renderers_.push_back(r); }
    void Remove(MeshRenderer* r) { std::erase(renderers_, r); }
    void Add(PanoramaSphere* s) { spheres_.push_back(s); }
    void Remove(PanoramaSphere* s) { std::erase(spheres_, s); }
    void Add(BoxCollider* c) { colliders_.push_back(c); }
    void Remove(BoxCollider* c) { std::erase(colliders_, c); }
    void Add(Rigidbody* b) { bodies_.push_back(b); }
    void Remove(Rigidbody* b) { std::erase(bodies_, b); }

private:
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<PanoramaSphere*> spheres_;
    std::vector<BoxCollider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    glm::vec2 screenSize_{DESIGN_SCREEN_WIDTH, DESIGN_SCREEN_HEIGHT};
    uint64_t lastColliderId_ = 0;
};

// The base of the world's component types (cameras, renderers, colliders).
class WorldComponent : public Component {};

// Registers Camera, PanoramaSphere, MeshRenderer, BoxCollider, Rigidbody and Grid.
void RegisterWorldTypes(Registry& registry);
// Adds the physics (rigid bodies, triggers) and visibility modules unless already there.
void InstallWorldModules(Engine& engine);
// Both of the above.
void InstallWorld(Engine& engine);

}  // namespace platform
