#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AlphaTarget.h"
#include "platform/anim/AnimClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Inspect.h"

namespace platform {

class Engine;
class Registry;
class SceneObject;

// The clip of a resource path ("Anim/mail_in" → Anim/mail_in.json), loaded once; null when it is
// missing or faulty (the store reports that, once).
std::shared_ptr<const AnimClip> LoadAnimClip(Engine& engine, std::string_view resourcePath);

// Named animation states, each a clip, played one at a time by name. Advances in its Update by the
// frame time, from the step after Play; does not advance while disabled or inactive (the game switches
// an animation off with the component's enabled flag). Events call methods by name on the components
// of its own object, each once per pass and in time order, however long the frame.
class Animator final : public Component, public Inspectable {
public:
    // Played from its start whenever the animator is enabled; empty: none.
    std::string defaultState;

    // A state whose clip is given in code, or in the "states" field; replaces one of the same name.
    void AddState(std::string name, std::shared_ptr<const AnimClip> clip);
    // A state whose clip is the resource Name.json ("Anim/mail_in"), loaded when the animator wakes.
    void AddStateFromResource(std::string name, std::string resourcePath);
    bool HasState(std::string_view name) const;

    // From the start: the pose at time 0 at once; its events, those at time 0 first, fire as the clip
    // advances (from the next step). Works while disabled too: the clip then waits. An unknown state is
    // an error (logged) and changes nothing.
    void Play(std::string state);
    // Holds the pose where it is.
    void Stop();

    bool IsPlaying() const { return playing_; }
    const std::string& CurrentState() const { return current_; }
    // Seconds into the current pass.
    float StateTime() const { return static_cast<float>(time_); }
    // Fraction of the current pass, 0 to 1 (1 once a one-shot clip has ended).
    float NormalizedTime() const;
    // Passes completed by a looping clip since Play.
    int CompletedLoops() const { return loops_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    std::string Inspect() const override;

private:
    struct State {
        std::shared_ptr<const AnimClip> clip;
        std::string resourcePath;  // when the clip comes from a file
    };
    struct Bound {
        Handle<SceneObject> target;
        bool missing = false;
    };

    void LoadResourceStates();
    void Bind();
    void ApplyPose();
    void Advance(double dt);
    // Fires the events of the pass not yet fired up to `until`; false when a handler interrupted the
    // animator (played, stopped, disabled or destroyed it).
    bool FireUntil(const AnimClip& clip, double until);
    void Fire(const AnimEvent& ev);
    std::string Where() const;

    std::map<std::string, State, std::less<>> states_;
    std::shared_ptr<const AnimClip> clip_;
    std::string current_;
    std::vector<Bound> bound_;
    double time_ = 0;
    size_t nextEvent_ = 0;
    int loops_ = 0;
    bool playing_ = false;
    uint64_t playFrame_ = 0;
    uint64_t serial_ = 0;
    bool resourcesLoaded_ = false;
};

void RegisterAnimTypes(Registry& registry);

}  // namespace platform
