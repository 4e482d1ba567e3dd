#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/resources/ResourceStore.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Value.h"
#include "platform/time/Clock.h"
#include "platform/time/FrameStreams.h"
#include "platform/time/Random.h"
#include "platform/time/Scheduler.h"

namespace platform {

class Engine;

// A facility that takes part in every step (input, physics, visibility, audio). Hooks run in the step
// order documented on Engine::Step.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginStep(Engine&, double /*dt*/) {}
    virtual void DispatchInput(Engine&) {}
    virtual void AfterFixedStep(Engine&, double /*fixedDt*/) {}
    virtual void AfterLateUpdate(Engine&) {}
    virtual void EndStep(Engine&) {}
    // Before the objects of a scene are destroyed by a scene load.
    virtual void BeforeSceneLoad(Engine&) {}
};

struct EngineOptions {
    std::filesystem::path contentRoot = ".";
    bool headless = true;
    uint64_t seed = 1;
    double fixedStep = 0.02;  // 50 Hz
};

// Owns everything: objects, clock, timers, resources, services. No hidden globals: the game's own named
// singletons register a reset with OnShutdown, so engines can be built and torn down freely.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& GetLog() { return log_; }
    Registry& Types() { return registry_; }
    const Registry& Types() const { return registry_; }
    ResourceStore& Resources() { return *resources_; }
    Scheduler& Timers() { return scheduler_; }
    FrameStreams& Streams() { return streams_; }
    Random& Rng() { return random_; }
    Clock& Time() { return clock_; }
    const Clock& Time() const { return clock_; }
    const EngineOptions& Options() const { return options_; }

    // Services by interface type: the preferences store, the audio backend, the host bridge, …
    template <class S>
    void SetService(std::shared_ptr<S> service) {
        services_[std::type_index(typeid(S))] = std::move(service);
    }
    template <class S>
    S* GetService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    template <class M>
    M& AddModule(std::unique_ptr<M> module) {
        M& ref = *module;
        modules_.push_back(std::move(module));
        return ref;
    }
    template <class M>
    M* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    // Runs at shutdown, newest first (singletons clear their instance here).
    void OnShutdown(std::function<void()> callback) { shutdown_.push_back(std::move(callback)); }

    // ---- objects ----
    // A new active object with no components (a root when parent is null).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds a copy of a template under parent; Awake/OnEnable run at once for what is active. keepLocal
    // keeps the template's transform as the local one; otherwise it is taken as the world pose.
    // A non-empty name renames the root.
    Handle<SceneObject> Instantiate(const Template& tmpl, SceneObject* parent = nullptr, bool keepLocal = true,
                                    std::string_view name = {});
    // The same from a resource path; an empty handle (the fault already logged) when it cannot load.
    Handle<SceneObject> Instantiate(std::string_view templatePath, SceneObject* parent = nullptr,
                                    bool keepLocal = true, std::string_view name = {});
    // Deferred to the end of the step; invisible to lookups at once.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Survives scene loads (the object's root is kept).
    void MarkPersistent(SceneObject& object);

    // Active objects only: "Canvas/Message" is an active object named Canvas (at any depth) with an active
    // child Message; a leading "/" means from the scene roots.
    SceneObject* Find(std::string_view path) const;
    // Scene roots in order, not those being destroyed.
    std::vector<SceneObject*> Roots() const;
    // Depth first over every object, inactive included, not those being destroyed.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    // Active objects with this tag, depth first in scene order; the first of them, or null.
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (SceneObject* r : Roots())
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Calls the named method on every component of the object that has it; no receiver is required.
    void SendMessage(SceneObject& object, std::string_view method, const Value& arg = {});
    // The same for the object and its active descendants.
    void BroadcastMessage(SceneObject& object, std::string_view method, const Value& arg = {});
    // The same for every active object of the scene (the application pause callback, …).
    void BroadcastToAll(std::string_view method, const Value& arg = {});
    // The application goes to the background (true) or comes back: "OnApplicationPause" to every active object.
    // Going to the background also writes the preferences store's pending changes to its main file: the
    // system may end a background application at any time, and this is when the wait costs no one.
    void SetApplicationPaused(bool paused);

    // A one-shot timer on the game clock; see Scheduler.
    TimerId After(double delay, std::function<void()> callback, Handle<Component> owner = {}, std::string label = {});

    // ---- scenes ----
    // Requests a load of Scenes/<name>; carried out at the end of the step: everything not persistent is
    // destroyed, every pending one-shot timer discarded, then the scene is built.
    void LoadScene(std::string name);
    // By position in the build list (Scenes/build.json: {"scenes": [names]}).
    void LoadSceneByIndex(int index);
    // Carries out a load now (start-up, tests). Returns false (logged) if the scene cannot be loaded;
    // the current scene then stays.
    bool LoadSceneNow(const std::string& name);
    // Live reload: requests a load as LoadScene does, but once the old scene's objects are gone the
    // resource store forgets everything and reads it from the content folder again; `reloaded` runs
    // then, before the scene is built from the new files (the persistent objects rebuild what they
    // took from the old ones there). A load already requested keeps its scene and is the one that
    // reloads. Returns the scene that will be built.
    std::string ReloadContentAndScene(std::string name, std::function<void()> reloaded);
    const std::string& ActiveSceneName() const { return activeScene_; }
    bool SceneLoadPending() const { return !pendingScene_.empty(); }
    // The build list; empty (logged) when Scenes/build.json is missing or faulty.
    std::vector<std::string> BuildScenes();

    // ---- the step ----
    // modules' BeginStep (the HTTP service hands over its answers, the host bridge its events here) →
    // input dispatch → start phase → fixed steps due → Update → due timers → frame streams →
    // LateUpdate → visibility (modules) → deferred destroys → a requested scene load.
    void Step(double dt);
    bool InStep() const { return inStep_; }

    // Wakes the components of a new or re-activated subtree and puts to sleep what became inactive.
    void RefreshLifecycle(SceneObject& root);

    // Handle resolution (used by Handle<T>).
    SceneObject* ResolveObject(uint32_t index, uint32_t generation) const;
    Component* ResolveComponent(uint32_t index, uint32_t generation) const;

private:
    friend class SceneObject;
    friend class Component;

    // Weak handles resolve through these: a freed slot's generation moves on, so old handles miss.
    template <class T>
    class SlotTable {
    public:
        // The slot index and generation for a handle to ptr.
        std::pair<uint32_t, uint32_t> Add(T* ptr) {
            uint32_t index;
            if (!free_.empty()) {
                index = free_.back();
                free_.pop_back();
            } else {
                index = static_cast<uint32_t>(slots_.size());
                slots_.push_back({});
            }
            slots_[index].ptr = ptr;
            return {index, slots_[index].generation};
        }
        void Release(uint32_t index) {
            slots_[index].ptr = nullptr;
            ++slots_[index].generation;
            free_.push_back(index);
        }
        T* Resolve(uint32_t index, uint32_t generation) const {
            return index < slots_.size() && slots_[index].generation == generation ? slots_[index].ptr : nullptr;
        }

    private:
        struct Slot {
            T* ptr = nullptr;
            uint32_t generation = 1;
        };
        std::vector<Slot> slots_;
        std::vector<uint32_t> free_;
    };

    SceneObject& NewObject(std::string name, SceneObject* parent);
    void RegisterComponent(Component& c);
    void BuildNode(const TemplateNode& node, SceneObject* parent, std::vector<std::pair<SceneObject*, const TemplateNode*>>& built);
    void ApplyFields(const std::vector<std::pair<SceneObject*, const TemplateNode*>>& built, const InstanceContext& ctx);
    void MarkDestroying(SceneObject& object);
    void DestroyNow(SceneObject& object);
    void FlushDestroys();
    void StartPhase();
    void ForEachLive(void (Component::*phase)());
    void RunPhase(SceneObject& object, void (Component::*phase)());
    void CarryOutSceneLoad();
    bool BuildScene(const std::string& name, const std::function<void()>* reloaded);
    void Wake(SceneObject& object);
    void Sleep(SceneObject& object);

    EngineOptions options_;
    Log log_;
    Registry registry_;
    std::unique_ptr<ResourceStore> resources_;
    Scheduler scheduler_;
    FrameStreams streams_;
    Random random_;
    Clock clock_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<std::function<void()>> shutdown_;

    SlotTable<SceneObject> objectSlots_;
    SlotTable<Component> componentSlots_;
    std::vector<SceneObject*> roots_;
    std::vector<Handle<SceneObject>> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    std::vector<Handle<Component>> pendingStart_;
    std::string pendingScene_;
    std::function<void()> pendingReload_;  // set: the pending load reads the content again
    std::string activeScene_;
    double fixedAccumulator_ = 0;
    bool inStep_ = false;
    bool shuttingDown_ = false;
};

}  // namespace platform
