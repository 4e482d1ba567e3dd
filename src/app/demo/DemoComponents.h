#pragma once

#include <string>

#include "platform/Engine.h"

// Small behaviours for the bundled engine demo: they show the lifecycle, a timer, a message and a
// scene load in the log.
namespace app::demo {

// Logs each lifecycle call as "<label> Awake", "<label> Start", …
class LifecycleLogger : public platform::Component {
public:
    std::string label = "object";
    bool logUpdates = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Say(std::string text);
};

// After `delay` seconds from Start, sends `message` (with `arg` when not empty) to `target`.
class DelayedMessage : public platform::Component {
public:
    float delay = 1.0f;
    platform::ObjectRef target;
    std::string message;
    std::string arg;

    void Start() override;
};

// Loads an engine scene when asked, and optionally survives loads itself.
class SceneSwitch : public platform::Component {
public:
    bool persistent = false;

    void Awake() override;
    void Load(std::string scene);
};

// Turns its object about the vertical axis while the player drags: `degreesPerPoint` for every screen
// point of horizontal drag (dragging left turns the view right, as a finger pulls the picture).
class DragTurn : public platform::Component {
public:
    float degreesPerPoint = 0.2f;

    void OnEnable() override;
    void OnDisable() override;

private:
    int listener_ = 0;
};

void RegisterDemoTypes(platform::Registry& registry);

}  // namespace app::demo
