#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/scene/Handle.h"

namespace platform {

class Engine;
class Log;
class SceneObject;
struct ComponentType;

// Base of every behaviour on a scene object. Lifecycle: Awake (first time the object is active),
// OnEnable, Start (before the first Update), Update / FixedUpdate / LateUpdate, OnDisable, OnDestroy.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    Log& GetLog() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy (and not being destroyed).
    bool IsActiveAndEnabled() const;

    // The registered type, or null for a component type content cannot name.
    const ComponentType* Type() const { return type_; }

    Handle<Component> GetHandle() const;
    template <class T>
    Handle<T> HandleAs() const {
        return GetHandle().template As<T>();
    }

    template <class T>
    T* GetComponent() const;

    // A one-shot timer that is dropped if this component is destroyed first.
    void Invoke(std::function<void()> callback, double delaySeconds);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
};

}  // namespace platform
