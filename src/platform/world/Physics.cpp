/*
 * Moves rigid bodies, detects trigger overlaps between box colliders and answers ray casts.
 * Colliders and bodies enter the World's lists when enabled, and both the ray casts and the fixed
 * step read those lists. A step integrates motion first, then collects the current overlapping
 * pairs, compares them with overlaps_ from earlier steps and reports the differences through Tell.
 * A collider that is switched off between or during steps ends its pairs through ColliderLeaving.
 * In both paths overlaps_ is updated before listeners run, because a listener may itself disable
 * colliders and change the map.
 */
#include "platform/world/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// ---- BoxCollider ----

glm::vec3 BoxCollider::WorldCenter() const {
    return Object().GetTransform().TransformPoint(center);
}

OrientedBox BoxCollider::WorldBox() const {
    return OrientedBox::FromLocal(Object().GetTransform().WorldMatrix(), center, size);
}

Rigidbody* BoxCollider::AttachedRigidbody() const {
    // The walk starts at the collider's own object, and a disabled body is passed over in favour
    // of one further up.
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        for (Rigidbody* body : o->GetComponents<Rigidbody>())
            if (body->IsActiveAndEnabled()) return body;
    return nullptr;
}

void BoxCollider::OnEnable() {
    World& world = World::Of(GetEngine());
    // The id is assigned once and survives disabling, so pair keys never change meaning for this
    // collider.
    if (id_ == 0) id_ = world.NextColliderId();
    world.Add(this);
}

void BoxCollider::OnDisable() {
    World::Of(GetEngine()).Remove(this);
    // Ending the pairs here tells listeners at once instead of at the next step. Without a physics
    // module there are no pairs to end.
    if (auto* physics = GetEngine().GetModule<PhysicsModule>()) physics->ColliderLeaving(*this);
}

// ---- Rigidbody ----

void Rigidbody::FreezeAll() {
    freezePositionX = freezePositionY = freezePositionZ = true;
    freezeRotationX = freezeRotationY = freezeRotationZ = true;
}

void Rigidbody::OnEnable() {
    World::Of(GetEngine()).Add(this);
}
void Rigidbody::OnDisable() {
    World::Of(GetEngine()).Remove(this);
}

// ---- ray casts ----

namespace {

bool Normalise(const Ray& ray, float maxDistance, Ray& out) {
    float length = glm::length(ray.direction);
    // The negated comparisons also refuse NaN, while an infinite maxDistance passes. A direction
    // of (0, 0, 2) becomes (0, 0, 1), so hit distances are world units whatever length the caller
    // gave.
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    out = {ray.origin, ray.direction / length};
    return true;
}

std::optional<RaycastHit> Cast(const Ray& unit, float maxDistance, BoxCollider& collider) {
    auto distance = RaycastLocalBox(unit, maxDistance, collider.Object().GetTransform().WorldMatrix(),
                                    collider.center, collider.size);
    if (!distance) return std::nullopt;
    return RaycastHit{&collider, unit.GetPoint(*distance), *distance};
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(Engine& engine, const Ray& ray, float maxDistance,
                                           TriggerQuery triggers) {
    Ray unit;
    if (!Normalise(ray, maxDistance, unit)) return std::nullopt;
    std::optional<RaycastHit> best;
    for (BoxCollider* c : World::Of(engine).Colliders()) {
        if (!c->IsActiveAndEnabled() || (c->isTrigger && triggers == TriggerQuery::Ignore)) continue;
        // Each hit shortens the range for the remaining colliders. At equal distance the strict
        // comparison keeps the collider that comes first in the World's list.
        auto hit = Cast(unit, best ? best->distance : maxDistance, *c);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

std::optional<RaycastHit> Physics::Raycast(Engine&, const Ray& ray, float maxDistance,
                                           const BoxCollider& only) {
    Ray unit;
    if (!only.IsActiveAndEnabled() || !Normalise(ray, maxDistance, unit)) return std::nullopt;
    // No trigger filter applies here, so a trigger collider can be hit. The cast is needed because
    // RaycastHit carries a non-const pointer.
    return Cast(unit, maxDistance, const_cast<BoxCollider&>(only));
}

std::vector<RaycastHit> Physics::RaycastAll(Engine& engine, const Ray& ray, float maxDistance,
                                            TriggerQuery triggers) {
    std::vector<RaycastHit> hits;
    Ray unit;
    if (!Normalise(ray, maxDistance, unit)) return hits;
    for (BoxCollider* c : World::Of(engine).Colliders()) {
        if (!c->IsActiveAndEnabled() || (c->isTrigger && triggers == TriggerQuery::Ignore)) continue;
        if (auto hit = Cast(unit, maxDistance, *c)) hits.push_back(*hit);
    }
    // A stable sort keeps colliders at equal distance in the World's list order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// ---- the physics step ----

PhysicsModule::Key PhysicsModule::KeyOf(const BoxCollider& a, const BoxCollider& b) {
    // The smaller id goes first, so ids 7 and 3 give (3, 7) whichever way round the colliders are
    // passed, and a pair has one entry in the map.
    return a.Id() < b.Id() ? Key{a.Id(), b.Id()} : Key{b.Id(), a.Id()};
}

bool PhysicsModule::AreOverlapping(const BoxCollider& a, const BoxCollider& b) const {
    return overlaps_.count(KeyOf(a, b)) != 0;
}

void PhysicsModule::Integrate(Engine& engine, float dt) {
    std::vector<Rigidbody*> bodies = World::Of(engine).Bodies();
    for (Rigidbody* body : bodies) {
        if (!body->IsActiveAndEnabled() || body->isKinematic) continue;
        // Velocity changes before position: from rest with dt = 0.02, it becomes -0.1962 and the
        // body drops 0.003924 in the same step.
        if (body->useGravity) body->velocity.y += GRAVITY * dt;
        // Freezing clears the stored velocity after gravity is added, so no fall speed builds up
        // while the axis is frozen. Frozen rotation below masks a copy and leaves angularVelocity
        // intact.
        if (body->freezePositionX) body->velocity.x = 0.0f;
        if (body->freezePositionY) body->velocity.y = 0.0f;
        if (body->freezePositionZ) body->velocity.z = 0.0f;
        Transform& t = body->Object().GetTransform();
        if (body->velocity != glm::vec3(0.0f)) t.SetWorldPosition(t.WorldPosition() + body->velocity * dt);
        glm::vec3 spin = body->angularVelocity;
        if (body->freezeRotationX) spin.x = 0.0f;
        if (body->freezeRotationY) spin.y = 0.0f;
        if (body->freezeRotationZ) spin.z = 0.0f;
        float degrees = glm::length(spin);
        if (degrees > 0.0f) {
            // The length of spin is the turning rate and its direction the axis: (0, 90, 0) with
            // dt = 0.02 turns 1.8 degrees about y. Multiplying on the left makes these world axes.
            glm::quat turn = glm::angleAxis(glm::radians(degrees * dt), spin / degrees);
            t.SetWorldRotation(glm::normalize(turn * t.WorldRotation()));
        }
    }
}

void PhysicsModule::Tell(BoxCollider& self, BoxCollider& other, bool enter) {
    std::vector<TriggerListener*> listeners = self.Object().GetComponents<TriggerListener>();
    // A body on the collider's own object is skipped, since its listeners are already in the list
    // and would hear the event twice.
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->Object() != &self.Object())
        for (auto* l : body->Object().GetComponents<TriggerListener>()) listeners.push_back(l);
    // Earlier listeners may disable later ones; objects are not freed during the step.
    for (TriggerListener* l : listeners) {
        // TriggerListener is not a Component, so the enabled state is reached by a cast, and it is
        // checked just before each call.
        auto* c = dynamic_cast<Component*>(l);
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (enter)
            l->OnTriggerEnter(other);
        else
            l->OnTriggerExit(other);
    }
}

void PhysicsModule::AfterFixedStep(Engine& engine, double fixedDt) {
    Integrate(engine, static_cast<float>(fixedDt));

    struct Entry {
        BoxCollider* collider;
        OrientedBox box;
        std::array<glm::vec3, 2> aabb;
        Rigidbody* body;
    };
    std::vector<Entry> entries;
    // Boxes are taken after Integrate, so overlaps reflect this step's positions. Each box and
    // body is worked out once here instead of once per pair.
    for (BoxCollider* c : World::Of(engine).Colliders()) {
        if (!c->IsActiveAndEnabled()) continue;
        OrientedBox box = c->WorldBox();
        entries.push_back({c, box, box.Aabb(), c->AttachedRigidbody()});
    }
    std::map<Key, Overlap> now;
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (!a.body && !b.body) continue;
            // Two missing bodies were ruled out above, so equality means both colliders belong to
            // the same body.
            if (a.body == b.body) continue;
            // Comparing axis-aligned bounds is cheap and spares distant pairs the full separating
            // axis test.
            if (glm::any(glm::greaterThan(a.aabb[0], b.aabb[1])) ||
                glm::any(glm::greaterThan(b.aabb[0], a.aabb[1])))
                continue;
            if (!Overlaps(a.box, b.box)) continue;
            Key key = KeyOf(*a.collider, *b.collider);
            // The handles are stored in key order, so the lower id is always the pair's first
            // collider.
            BoxCollider* first = a.collider->Id() == key.first ? a.collider : b.collider;
            BoxCollider* second = first == a.collider ? b.collider : a.collider;
            now.emplace(key, Overlap{first->HandleAs<BoxCollider>(), second->HandleAs<BoxCollider>()});
        }

    struct Event {
        Key key;
        Overlap pair;
        bool enter;
    };
    std::vector<Event> events;
    // A pair in both maps continues and causes no event. One found only in overlaps_ has ended,
    // and its handles are copied into the event before the entry is erased.
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        events.push_back({it->first, it->second, false});
        it = overlaps_.erase(it);
    }
    // emplace succeeds only for a pair not yet stored, which is what marks it as new.
    for (auto& [key, pair] : now)
        if (overlaps_.emplace(key, pair).second) events.push_back({key, pair, true});

    // Exits first, so the latest word a collider hears in a step is about what it overlaps now.
    for (const Event& e : events) {
        BoxCollider* a = e.pair.a.Get();
        BoxCollider* b = e.pair.b.Get();
        // A handle that no longer resolves drops the event for both sides.
        if (!a || !b) continue;
        if (e.enter) {
            // A listener may have switched one of them off in the meantime; that already ended the pair.
            if (!overlaps_.count(e.key)) continue;
            Tell(*a, *b, true);
            // The first call may have disabled a collider, which removes the pair through
            // ColliderLeaving, so the other side must not be told of an entry that is already
            // over.
            if (!overlaps_.count(e.key)) continue;
            Tell(*b, *a, true);
        } else {
            Tell(*a, *b, false);
            Tell(*b, *a, false);
        }
    }
}

void PhysicsModule::ColliderLeaving(BoxCollider& collider) {
    if (collider.Id() == 0) return;
    // All ended pairs leave the map before anyone is told. A listener that disables another
    // collider re-enters this method, which would otherwise break the iteration or report a pair
    // twice.
    std::vector<Overlap> ended;
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (it->first.first == collider.Id() || it->first.second == collider.Id()) {
            ended.push_back(it->second);
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Overlap& o : ended) {
        BoxCollider* a = o.a.Get();
        BoxCollider* b = o.b.Get();
        if (!a || !b) continue;
        Tell(*a, *b, false);
        Tell(*b, *a, false);
    }
}

}  // namespace platform
