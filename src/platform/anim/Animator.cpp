/*
 * Plays clips on a scene object, posing it and its descendants and calling methods by name at
 * event times. States come in through AddState or AddStateFromResource, paths are loaded in Awake
 * or by the next Play, and Play binds the tracks and shows time 0. From the next frame on, Update
 * moves the time forward, firing the events passed before applying the pose. Event handlers and
 * object activation can call Play in the middle of this, so Play raises serial_ and the running
 * methods compare it to notice that they have been overtaken.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace platform {
namespace {

// Beyond this many passes of a looping clip in one frame the rest are skipped (a clip far shorter than a
// frame would otherwise stall the step).
constexpr int MAX_PASSES_PER_FRAME = 10000;

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", t);
    return buf;
}

// The resource store hands out a plain pointer to this wrapper. The shared_ptr inside lets an
// animator keep its clip even when the store forgets its contents.
struct SharedClip {
    std::shared_ptr<const AnimClip> clip;
};

}  // namespace

// Replaces a state of the same name. A clip already playing is not disturbed, since clip_ holds
// its own share.
void Animator::AddState(std::string name, std::shared_ptr<const AnimClip> clip) {
    states_[std::move(name)] = State{std::move(clip), {}};
}

// Nothing is loaded yet. Clearing the flag makes the next Play load the path, so states can also
// be added after Awake.
void Animator::AddStateFromResource(std::string name, std::string resourcePath) {
    states_[std::move(name)] = State{nullptr, std::move(resourcePath)};
    resourcesLoaded_ = false;
}

// Also true for a state whose clip failed to load; Play reports that case.
bool Animator::HasState(std::string_view name) const {
    return states_.find(name) != states_.end();
}

std::string Animator::Where() const {
    return "Animator on " + Object().Path();
}

// Passes the engine's registry to the parser, so event method names are checked on load. Returns
// null when there is no usable clip.
std::shared_ptr<const AnimClip> LoadAnimClip(Engine& engine, std::string_view resourcePath) {
    const Registry* registry = &engine.Types();
    const SharedClip* loaded = engine.Resources().GetTyped<SharedClip>(
        resourcePath, [registry](const nlohmann::json& doc, std::string& error) -> std::unique_ptr<SharedClip> {
            auto clip = ParseAnimClip(doc, registry, error);
            if (!clip) return nullptr;
            return std::make_unique<SharedClip>(SharedClip{std::move(clip)});
        });
    return loaded ? loaded->clip : nullptr;
}

void Animator::LoadResourceStates() {
    // Set whatever the outcome: a path that failed is not tried again by later Plays until
    // AddStateFromResource clears the flag.
    resourcesLoaded_ = true;
    for (auto& [name, state] : states_) {
        if (state.clip || state.resourcePath.empty()) continue;
        state.clip = LoadAnimClip(GetEngine(), state.resourcePath);
    }
}

void Animator::Awake() {
    LoadResourceStates();
}

// With a default state, enabling starts it from time 0 again rather than resuming.
void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

// An unknown state or one without a clip is logged and leaves the current playback as it was.
// Playing the current state again restarts it. Events at time 0 are not fired here but by the
// first Advance.
void Animator::Play(std::string state) {
    if (!resourcesLoaded_) LoadResourceStates();
    auto it = states_.find(state);
    if (it == states_.end()) {
        GetLog().Error(Where() + ": no state \"" + state + "\"");
        return;
    }
    if (!it->second.clip) {
        GetLog().Error(Where() + ": state \"" + state + "\" has no clip (" + it->second.resourcePath +
                       ".json did not load)");
        return;
    }
    clip_ = it->second.clip;
    current_ = std::move(state);
    time_ = 0;
    nextEvent_ = 0;
    loops_ = 0;
    playing_ = true;
    playFrame_ = GetEngine().Time().FrameCount();
    // Raised before ApplyPose, which takes the new number as its own, while a FireUntil, Advance
    // or ApplyPose further up the call stack sees the change and stops.
    ++serial_;
    Bind();
    ApplyPose();
}

// Time and pose stay where they are. Called from an event handler, it also keeps the remaining
// events of the frame from firing.
void Animator::Stop() {
    playing_ = false;
}

// The share of the current pass, without the loops done: 2.5 s into a looping 2 s clip gives 0.25.
// A clip of length 0 counts as 0 while playing and 1 afterwards.
float Animator::NormalizedTime() const {
    if (!clip_) return 0;
    if (clip_->length <= 0) return playing_ ? 0.0f : 1.0f;
    return static_cast<float>(time_ / clip_->length);
}

// Looks up the paths once per Play, with bound_ running parallel to the clip's tracks. A missing
// object is thus logged once, not every frame, and its empty handle makes ApplyPose skip the
// track.
void Animator::Bind() {
    bound_.assign(clip_->tracks.size(), Bound{});
    for (size_t i = 0; i < clip_->tracks.size(); ++i) {
        const AnimTrack& track = clip_->tracks[i];
        SceneObject* target = Object().FindChild(track.path);
        if (!target) {
            bound_[i].missing = true;
            GetLog().Error(Where() + ": state \"" + current_ + "\": no object at path \"" + track.path +
                           "\"");
            continue;
        }
        if (track.property == AnimProperty::Alpha) {
            bool any = false;
            for (auto& c : target->Components()) any = any || dynamic_cast<AlphaTarget*>(c.get());
            // Logged, yet still bound: ApplyPose goes through the components afresh, so one with
            // an alpha that is added later is driven.
            if (!any)
                GetLog().Error(Where() + ": state \"" + current_ + "\": the object at \"" + track.path +
                               "\" has no component with an alpha");
        }
        bound_[i].target = target->GetHandle();
    }
}

void Animator::ApplyPose() {
    // Activating an object may run code that plays this animator again; keep what is being applied.
    std::shared_ptr<const AnimClip> clip = clip_;
    const uint64_t serial = serial_;
    const float t = static_cast<float>(time_);
    // Once serial_ has moved on, Bind has refilled bound_ for the newly played clip, and index i
    // no longer matches the clip held here.
    for (size_t i = 0; i < clip->tracks.size() && serial == serial_; ++i) {
        SceneObject* target = bound_[i].target.Get();
        if (!target || target->IsDestroying()) continue;
        const AnimTrack& track = clip->tracks[i];
        glm::vec3 v = track.Evaluate(t);
        Transform& tr = target->GetTransform();
        switch (track.property) {
            case AnimProperty::Alpha:
                for (auto& c : target->Components())
                    if (auto* a = dynamic_cast<AlphaTarget*>(c.get())) a->SetAlpha(v.x);
                break;
            case AnimProperty::Position:
                tr.localPosition = v;
                break;
            case AnimProperty::Rotation:
                tr.SetLocalEulerAngles(v);
                break;
            case AnimProperty::Scale:
                tr.localScale = v;
                break;
            case AnimProperty::Active: {
                bool on = v.x > 0.5f;
                // Calls SetActive on a change only, so a held value does not repeat the activation
                // in each frame.
                if (target->ActiveSelf() != on) target->SetActive(on);
                break;
            }
        }
    }
}

// Receivers are gathered as handles before the first call, because a handler may change the
// object's component list. A receiver destroyed meanwhile is skipped, and one failed call does not
// stop the others.
void Animator::Fire(const AnimEvent& ev) {
    std::vector<Handle<Component>> receivers;
    for (auto& c : Object().Components())
        if (c->Type() && c->Type()->FindMethod(ev.method)) receivers.push_back(c->GetHandle());
    if (receivers.empty()) {
        GetLog().Error(Where() + ": event \"" + ev.method + "\" at " + Seconds(ev.time) + " s of state \"" +
                       current_ + "\": no component of the object has this method");
        return;
    }
    for (auto& h : receivers) {
        Component* c = h.Get();
        if (!c) continue;
        std::string err = Registry::Call(*c, *c->Type()->FindMethod(ev.method), ev.arg);
        if (!err.empty())
            GetLog().Error(Where() + ": event at " + Seconds(ev.time) + " s of state \"" + current_ +
                           "\": " + err);
    }
}

// Fires the events up to and including until, so one exactly at the clip's end still runs. False
// means that playback was interrupted and the caller must not go on with this pass.
bool Animator::FireUntil(const AnimClip& clip, double until) {
    const uint64_t serial = serial_;
    const Handle<Component> self = GetHandle();
    while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= until) {
        // The index moves on and time_ is set before the call, so the event cannot fire twice and
        // a handler sees the time of its own event.
        const AnimEvent& ev = clip.events[nextEvent_++];
        time_ = ev.time;
        Fire(ev);
        // The handle is tested first: if the handler destroyed this animator, its members must not
        // be read.
        if (!self || serial != serial_ || !playing_ || !IsActiveAndEnabled() || Object().IsDestroying())
            return false;
    }
    return true;
}

// Plays dt seconds, split into passes at the clip's end. For a looping 1 s clip at 0.9 with dt
// 0.3, the target is 1.2: events up to 1.0 fire, the target becomes 0.2, and a second pass fires
// events from 0 to 0.2 and ends there.
void Animator::Advance(double dt) {
    // Handlers may play another state; the clip of this pass stays alive until the pass is done.
    std::shared_ptr<const AnimClip> clip = clip_;
    const uint64_t serial = serial_;
    const Handle<Component> self = GetHandle();
    const double length = clip->length;
    double target = time_ + dt;
    int passes = 0;
    for (;;) {
        if (!FireUntil(*clip, std::min(target, length))) {
            // Interrupted: show the pose of the moment, unless another state has taken over.
            if (self && serial == serial_) ApplyPose();
            return;
        }
        if (target < length) {
            time_ = target;
            break;
        }
        // Reaching the length exactly counts as the end. The time stays on it, so the last pose is
        // shown and held.
        if (!clip->loop) {
            time_ = length;
            playing_ = false;
            break;
        }
        target -= length;
        time_ = 0;
        nextEvent_ = 0;
        ++loops_;
        if (++passes >= MAX_PASSES_PER_FRAME) {
            GetLog().Warning(Where() + ": state \"" + current_ +
                             "\" is far shorter than a frame; passes skipped");
            // The remainder is below the length, so the next pass is the last. Events of the
            // skipped passes do not fire, and loops_ does not count them.
            target = std::fmod(target, length);
        }
    }
    ApplyPose();
}

void Animator::Update() {
    if (!playing_ || !clip_) return;
    // Play shows time 0 in its own step, wherever in the step it was called.
    if (GetEngine().Time().FrameCount() == playFrame_) return;
    Advance(GetEngine().Time().FrameTime());
}

// The name is written as a JSON string, so quotes or spaces in it cannot blur the fields:
// state="Open" normalizedTime=0.25 playing=true.
std::string Animator::Inspect() const {
    if (current_.empty()) return "state=none";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", NormalizedTime());
    return "state=" + nlohmann::json(current_).dump() + " normalizedTime=" + buf +
           " playing=" + (playing_ ? "true" : "false");
}

// The field parser keeps a pointer to the registry to check event methods, so the registry must
// stay in place as long as the parser is used.
void RegisterAnimTypes(Registry& registry) {
    const Registry* types = &registry;
    registry.Register<Animator>("Animator")
        .Field("defaultState", &Animator::defaultState)
        .CustomField("states", FieldKind::Custom,
                     [types](const nlohmann::json& j, FieldApplier& out) -> std::string {
                         if (!j.is_object())
                             return "states must be an object {state name: clip or \"Anim/…\" path}";
                         std::vector<std::pair<std::string, std::shared_ptr<const AnimClip>>> inline_;
                         std::vector<std::pair<std::string, std::string>> files;
                         for (auto& [name, value] : j.items()) {
                             if (value.is_string()) {
                                 if (value.get<std::string>().empty())
                                     return "state \"" + name + "\": empty clip path";
                                 // The path is only noted here; a clip that does not load is
                                 // reported later, when the state is played.
                                 files.emplace_back(name, value.get<std::string>());
                                 continue;
                             }
                             std::string error;
                             auto clip = ParseAnimClip(value, types, error);
                             if (!clip) return "state \"" + name + "\": " + error;
                             inline_.emplace_back(name, std::move(clip));
                         }
                         // Captured by copy because the applier outlives these local lists. The
                         // parsed inline clips are shared through their pointers, not parsed again
                         // for another component.
                         out = [inline_, files](Component& c, const InstanceContext&) {
                             auto& a = static_cast<Animator&>(c);
                             for (auto& [name, clip] : inline_) a.AddState(name, clip);
                             for (auto& [name, path] : files) a.AddStateFromResource(name, path);
                         };
                         return {};
                     })
        .Method("Play", &Animator::Play)
        .Method("Stop", &Animator::Stop);
}

}  // namespace platform
