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

void RegisterDemoTypes(platform::Registry& registry);

}  // namespace app::demo
