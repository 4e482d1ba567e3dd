#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/world/Geometry.h"
#include "platform/world/World.h"

namespace platform {

class BoxCollider;
class Rigidbody;

constexpr float GRAVITY = -9.81f;  // along world y, units per second squared

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

// Whether ray casts see trigger colliders.
enum class TriggerQuery { Collide, Ignore };

// A box in its object's space, oriented and scaled with the object's transform.
class BoxCollider : public WorldComponent {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;

    glm::vec3 WorldCenter() const;
    OrientedBox WorldBox() const;
    // The nearest rigid body on this object or a parent (enabled, on an active object), or null.
    Rigidbody* AttachedRigidbody() const;
    // Stable for the collider's life; 0 before it was first enabled.
    uint64_t Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t id_ = 0;
};

// Moves its object by velocity on each fixed step unless kinematic (then code or tweens move it by
// the transform). No collision response: bodies pass through each other.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // degrees per second about the world axes

    void FreezeAll();

    void OnEnable() override;
    void OnDisable() override;
};

// Implemented by components that want to hear about their object's trigger overlaps.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
    virtual void OnTriggerExit(BoxCollider& /*other*/) {}
};

struct Physics {
    static constexpr float INFINITE = std::numeric_limits<float>::infinity();

    // The nearest enabled collider on an active object along the ray within maxDistance (the ray's
    // direction need not be unit length; a zero one hits nothing). Triggers count unless ignored.
    static std::optional<RaycastHit> Raycast(Engine& engine, const Ray& ray, float maxDistance,
                                             TriggerQuery triggers = TriggerQuery::Collide);
    // Against one collider only (nothing if it is disabled or its object inactive).
    static std::optional<RaycastHit> Raycast(Engine& engine, const Ray& ray, float maxDistance,
                                             const BoxCollider& only);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Engine& engine, const Ray& ray, float maxDistance,
                                              TriggerQuery triggers = TriggerQuery::Collide);
};

// On every fixed step: moves the non-kinematic rigid bodies, then finds the overlaps of collider
// pairs where at least one is a trigger and at least one has a rigid body (colliders of the same
// body never pair), and tells the TriggerListener components of both objects (and of a body's object
// when the body sits on a parent) when an overlap starts and ends. A collider that is disabled, whose
// object goes inactive or is destroyed ends its overlaps at once, and both sides still alive hear it.
class PhysicsModule : public EngineModule {
public:
    void AfterFixedStep(Engine& engine, double fixedDt) override;

    // Called by a collider leaving the world.
    void ColliderLeaving(BoxCollider& collider);
    std::size_t OverlapCount() const { return overlaps_.size(); }
    bool AreOverlapping(const BoxCollider& a, const BoxCollider& b) const;

private:
    struct Overlap {
        Handle<BoxCollider> a, b;
    };
    using Key = std::pair<uint64_t, uint64_t>;
    static Key KeyOf(const BoxCollider& a, const BoxCollider& b);
    static void Integrate(Engine& engine, float dt);
    static void Tell(BoxCollider& self, BoxCollider& other, bool enter);

    std::map<Key, Overlap> overlaps_;
};

}  // namespace platform
