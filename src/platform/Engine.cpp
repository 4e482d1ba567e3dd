/*
 * Owns the tree of scene objects and moves it forward one Step at a time. Instantiate builds a
 * template's objects asleep, fills in their fields, then lets RefreshLifecycle wake them and queue
 * their Start for the next StartPhase. Destroy and LoadScene only record a request, carried out
 * near the end of the step, so a callback can ask for either without pulling objects from under
 * the running walk. Lifecycle code holds handles across callbacks and resolves them again
 * afterwards.
 */
#include "platform/Engine.h"

#include "platform/prefs/PreferencesStore.h"

#include <algorithm>
#include <cstdio>

namespace platform {

SceneObject* ResolveObjectSlot(const Engine* engine, uint32_t index, uint32_t generation) {
    return engine->ResolveObject(index, generation);
}

Component* ResolveComponentSlot(const Engine* engine, uint32_t index, uint32_t generation) {
    return engine->ResolveComponent(index, generation);
}

namespace {

// Paths relative to an instance root (a template) or starting at a root's name (a scene).
class TreeContext : public InstanceContext {
public:
    TreeContext(std::vector<SceneObject*> roots, bool isScene) : roots_(std::move(roots)), isScene_(isScene) {}
    Handle<SceneObject> Resolve(const std::string& path) const override {
        if (roots_.empty()) return {};
        if (!isScene_) {
            SceneObject* o = roots_.front()->FindChild(path);
            return o ? o->GetHandle() : Handle<SceneObject>();
        }
        // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button"; a bare "Canvas" leaves
        // the rest empty. Roots may share a name, so when one lacks the rest, the next root of
        // that name is tried.
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (SceneObject* r : roots_)
            if (r->Name() == first)
                if (SceneObject* o = r->FindChild(rest)) return o->GetHandle();
        return {};
    }

private:
    std::vector<SceneObject*> roots_;
    bool isScene_;
};

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    // The test is <=, not <, so the end of the text still yields a part: "a/" gives "a" and an
    // empty part, and an empty path gives one empty part, not an empty list.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return parts;
}

std::vector<Handle<SceneObject>> ChildHandles(const SceneObject& o) {
    std::vector<Handle<SceneObject>> out;
    out.reserve(o.Children().size());
    for (auto* c : o.Children()) out.push_back(c->GetHandle());
    return out;
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
    resources_ = std::make_unique<ResourceStore>(options_.contentRoot, registry_, log_);
    resources_->SetAllowMissingPictures(options_.headless);
    scheduler_.onFire = [this](const std::string& label, double due) {
        if (log_.TraceEnabled("timers")) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f", due);
            log_.Trace("timers", "timer fire " + (label.empty() ? std::string("(unnamed)") : label) + " due " + buf);
        }
    };
}

Engine::~Engine() {
    shuttingDown_ = true;
    for (SceneObject* r : std::vector<SceneObject*>(roots_)) Destroy(*r);
    // Destroy only queued the roots; the flush runs their OnDisable and OnDestroy while the
    // modules and services still exist.
    FlushDestroys();
    // The last hook in the list runs first, after the objects are gone but before the modules and
    // services go.
    for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) (*it)();
    modules_.clear();
    services_.clear();
}

// ---- handles ----

SceneObject* Engine::ResolveObject(uint32_t index, uint32_t generation) const {
    return objectSlots_.Resolve(index, generation);
}

Component* Engine::ResolveComponent(uint32_t index, uint32_t generation) const {
    return componentSlots_.Resolve(index, generation);
}

// ---- objects ----

SceneObject& Engine::NewObject(std::string name, SceneObject* parent) {
    auto* obj = new SceneObject(*this, std::move(name));
    std::tie(obj->slot_, obj->generation_) = objectSlots_.Add(obj);
    obj->parent_ = parent;
    if (parent) {
        parent->children_.push_back(obj);
    } else {
        roots_.push_back(obj);
    }
    obj->activeInHierarchy_ = obj->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return *obj;
}

void Engine::RegisterComponent(Component& c) {
    std::tie(c.slot_, c.generation_) = componentSlots_.Add(&c);
    if (!c.type_) c.type_ = registry_.FindByCppType(typeid(c));
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& obj = NewObject(std::move(name), parent);
    RefreshLifecycle(obj);
    return obj;
}

// Adds the object, then its children depth first, and records each with its node. No field is set
// here, since a field may refer to an object that is built later.
void Engine::BuildNode(const TemplateNode& node, SceneObject* parent,
                       std::vector<std::pair<SceneObject*, const TemplateNode*>>& built) {
    SceneObject& obj = NewObject(node.name, parent);
    obj.activeSelf_ = node.active;
    obj.activeInHierarchy_ = false;  // woken as a whole once every field is set
    obj.tag_ = node.tag;
    obj.transform_.localPosition = node.position;
    obj.transform_.SetLocalEulerAngles(node.rotation);
    obj.transform_.localScale = node.scale;
    for (auto& spec : node.components) obj.Attach(spec.type->create(), spec.type, false).enabled_ = spec.enabled;
    built.emplace_back(&obj, &node);
    for (auto& child : node.children) BuildNode(child, &obj, built);
}

// Runs after every node is built and before the wake, so a path to any object of the tree can
// resolve and Awake sees finished fields. Spec i belongs to components_[i], so BuildNode must
// attach in the template's order.
void Engine::ApplyFields(const std::vector<std::pair<SceneObject*, const TemplateNode*>>& built,
                         const InstanceContext& ctx) {
    for (auto& [obj, node] : built)
        for (size_t i = 0; i < node->components.size(); ++i)
            for (auto& [field, apply] : node->components[i].fields) apply(*obj->components_[i], ctx);
}

Handle<SceneObject> Engine::Instantiate(const Template& tmpl, SceneObject* parent, bool keepLocal,
                                        std::string_view name) {
    std::vector<std::pair<SceneObject*, const TemplateNode*>> built;
    built.reserve(tmpl.objectCount);
    std::vector<SceneObject*> roots;
    for (auto& node : tmpl.roots) {
        // BuildNode appends a root's whole subtree: a first root with two children takes 0 to 2,
        // so the second root is built[3].
        size_t first = built.size();
        BuildNode(node, parent, built);
        roots.push_back(built[first].first);
    }
    if (roots.empty()) return {};
    if (!name.empty()) roots.front()->SetName(std::string(name));
    // Without keepLocal the template's position and rotation are meant in the world. Both are
    // copied out first, since the setters rewrite the local values they are read from; scale stays
    // local.
    if (!keepLocal && parent) {
        for (SceneObject* r : roots) {
            glm::vec3 pos = r->transform_.localPosition;
            glm::quat rot = r->transform_.localRotation;
            r->transform_.SetWorldPosition(pos);
            r->transform_.SetWorldRotation(rot);
        }
    }
    TreeContext ctx(roots, tmpl.isScene);
    ApplyFields(built, ctx);
    // Handles rather than pointers, because the wake runs component code that may remove another
    // root. The object returned may already be marked for destruction by its own Awake.
    std::vector<Handle<SceneObject>> handles;
    for (SceneObject* r : roots) handles.push_back(r->GetHandle());
    for (auto& h : handles)
        if (SceneObject* r = h.Get()) RefreshLifecycle(*r);
    return handles.front();
}

Handle<SceneObject> Engine::Instantiate(std::string_view templatePath, SceneObject* parent, bool keepLocal,
                                        std::string_view name) {
    const Template* t = resources_->GetTemplate(templatePath);
    if (!t) return {};
    return Instantiate(*t, parent, keepLocal, name);
}

// The mark goes on the root, the only level BuildScene looks at, so the whole tree around the
// object survives a scene change.
void Engine::MarkPersistent(SceneObject& object) { object.Root().persistent_ = true; }

// Marks the whole subtree at once, so a later Destroy of a descendant does nothing and only the
// top object is queued.
void Engine::MarkDestroying(SceneObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    for (auto* child : object.children_) MarkDestroying(*child);
}

void Engine::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
    pendingDestroy_.push_back(object.GetHandle());
}

void Engine::Destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingComponentDestroy_.push_back(component.GetHandle());
}

void Engine::DestroyNow(SceneObject& object) {
    // Callbacks first for the whole subtree, then free it, so OnDestroy can still look at its children.
    std::vector<Handle<SceneObject>> order;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        order.push_back(o.GetHandle());
        for (auto* c : o.children_) collect(*c);
    };
    // The OnDisable calls of the whole subtree come before its first OnDestroy, parents before
    // children. Each flag is cleared before its callback, so a callback that leads back here does
    // not get the same call twice.
    collect(object);
    for (auto& h : order)
        if (SceneObject* o = h.Get())
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->live_) {
                    c->live_ = false;
                    c->OnDisable();
                }
            }
    for (auto& h : order)
        if (SceneObject* o = h.Get())
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_) {
                    c->awoken_ = false;
                    c->OnDestroy();
                }
            }
    SceneObject* root = object.GetHandle().Get();
    if (!root) return;
    auto& siblings = root->parent_ ? root->parent_->children_ : roots_;
    std::erase(siblings, root);
    // Children go before their parent, and slots are released while the objects that store the
    // slot numbers still exist.
    std::function<void(SceneObject*)> release = [&](SceneObject* o) {
        for (auto* c : o->children_) release(c);
        for (auto& c : o->components_) componentSlots_.Release(c->slot_);
        objectSlots_.Release(o->slot_);
        o->children_.clear();
        delete o;
    };
    release(root);
}

void Engine::FlushDestroys() {
    // Destroy callbacks may destroy more; loop until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Taken as a batch: what a callback destroys lands in the fresh list for the next round.
        // Components go first, so one destroyed along with its object is gone before DestroyNow
        // looks at that object.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : components) {
            Component* c = h.Get();
            if (!c) continue;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            // The callbacks may have freed the component, so it is resolved once more before its
            // slot and memory are touched.
            if (!(c = h.Get())) continue;
            SceneObject& o = c->Object();
            componentSlots_.Release(c->slot_);
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& h : objects)
            if (SceneObject* o = h.Get()) DestroyNow(*o);
    }
}

// Brings a subtree in line with its flags, sending OnEnable or OnDisable only where live_ differs
// from what it should be. The parent's activeInHierarchy_ must be right already, hence the walk
// from the top down.
void Engine::RefreshLifecycle(SceneObject& object) {
    Handle<SceneObject> self = object.GetHandle();
    object.activeInHierarchy_ =
        object.activeSelf_ && !object.destroying_ && (!object.parent_ || object.parent_->activeInHierarchy_);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        // A component that destroyed its own object (a second copy of a singleton) stops the wake there.
        if (!self || object.destroying_) return;
        Component& c = *object.components_[i];
        if (object.activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
            // Set before the call, so a refresh started from inside Awake does not wake the
            // component twice.
            c.awoken_ = true;
            c.Awake();
            if (!self) return;
        }
        // Worked out after Awake, which may have disabled the component or destroyed the object. A
        // disabled component on an active object is therefore woken but gets no OnEnable until it
        // is enabled.
        bool shouldLive = object.activeInHierarchy_ && !object.destroying_ && c.enabled_ && !c.destroying_ && c.awoken_;
        if (shouldLive && !c.live_) {
            c.live_ = true;
            c.OnEnable();
            // Start waits for StartPhase, after the rest of the tree has woken. startQueued_ keeps
            // a component switched off and on before then from being queued twice.
            if (!c.started_ && !c.startQueued_) {
                c.startQueued_ = true;
                pendingStart_.push_back(c.GetHandle());
            }
        } else if (!shouldLive && c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
    }
    if (!self) return;
    for (auto& h : ChildHandles(object))
        if (SceneObject* child = h.Get(); child && child->parent_ == &object) RefreshLifecycle(*child);
}

// ---- lookups ----

SceneObject* Engine::Find(std::string_view path) const {
    // A leading slash ties the first name to a root: "/Menu/Title" needs a root called Menu, while
    // "Menu/Title" accepts a Menu at any depth.
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    auto parts = SplitPath(path);
    if (parts.empty() || parts.front().empty()) return nullptr;
    // Takes the first active child of each name without going back: if two children are called B
    // and only the second has C, "A/B/C" is not found below that A.
    auto walk = [&](SceneObject* start) -> SceneObject* {
        SceneObject* cur = start;
        for (size_t i = 1; i < parts.size() && cur; ++i) {
            SceneObject* next = nullptr;
            for (auto* c : cur->children_)
                if (c->ActiveInHierarchy() && c->name_ == parts[i]) {
                    next = c;
                    break;
                }
            cur = next;
        }
        return cur;
    };
    std::function<SceneObject*(SceneObject*)> search = [&](SceneObject* o) -> SceneObject* {
        if (!o->ActiveInHierarchy()) return nullptr;
        if (o->name_ == parts.front())
            if (SceneObject* found = walk(o)) return found;
        if (fromRoot) return nullptr;
        for (auto* c : o->children_)
            if (SceneObject* found = search(c)) return found;
        return nullptr;
    };
    for (auto* r : roots_)
        if (SceneObject* found = search(r)) return found;
    return nullptr;
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    for (auto* r : roots_)
        if (!r->destroying_) out.push_back(r);
    return out;
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    // Inactive objects are visited too. The child lists are walked directly, so visit must not
    // add, remove or move objects; Destroy is allowed, since it only queues.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroying_) return;
        visit(o);
        for (auto* c : o.children_) walk(*c);
    };
    for (auto* r : Roots()) walk(*r);
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (o.tag_ == tag) out.push_back(&o);
        for (auto* c : o.children_) walk(*c);
    };
    for (auto* r : roots_) walk(*r);
    return out;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    std::function<SceneObject*(SceneObject&)> search = [&](SceneObject& o) -> SceneObject* {
        if (!o.ActiveInHierarchy()) return nullptr;
        if (o.tag_ == tag) return &o;
        for (auto* c : o.children_)
            if (SceneObject* found = search(*c)) return found;
        return nullptr;
    };
    for (auto* r : roots_)
        if (SceneObject* found = search(*r)) return found;
    return nullptr;
}

// ---- messages ----

void Engine::SendMessage(SceneObject& object, std::string_view method, const Value& arg) {
    // Receivers are settled before the first call, so a component attached by a handler misses
    // this message. Inactive objects and disabled components receive it too, and having no
    // receiver is not an error.
    std::vector<Handle<Component>> targets;
    for (auto& c : object.components_)
        if (c->type_ && !c->destroying_ && c->type_->FindMethod(method)) targets.push_back(c->GetHandle());
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c) continue;
        std::string err = Registry::Call(*c, *c->type_->FindMethod(method), arg);
        if (!err.empty()) log_.Error("message " + std::string(method) + " to " + object.Path() + ": " + err);
    }
}

void Engine::BroadcastMessage(SceneObject& object, std::string_view method, const Value& arg) {
    Handle<SceneObject> self = object.GetHandle();
    SendMessage(object, method, arg);
    if (!self) return;
    for (auto& h : ChildHandles(object))
        if (SceneObject* child = h.Get(); child && child->ActiveInHierarchy()) BroadcastMessage(*child, method, arg);
}

void Engine::BroadcastToAll(std::string_view method, const Value& arg) {
    for (auto* r : Roots()) {
        Handle<SceneObject> h = r->GetHandle();
        if (SceneObject* o = h.Get(); o && o->ActiveInHierarchy()) BroadcastMessage(*o, method, arg);
    }
}

void Engine::SetApplicationPaused(bool paused) {
    // Comes before the flush, so preferences that handlers set on pausing are written out with the
    // rest.
    BroadcastToAll("OnApplicationPause", paused);
    if (!paused) return;
    if (auto* prefs = GetService<PreferencesStore>()) {
        try {
            prefs->Flush();
        } catch (const PreferencesError& e) {
            log_.Error(e.what());
        }
    }
}

TimerId Engine::After(double delay, std::function<void()> callback, Handle<Component> owner, std::string label) {
    if (log_.TraceEnabled("timers")) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", delay);
        log_.Trace("timers", "timer arm " + (label.empty() ? std::string("(unnamed)") : label) + " in " + buf);
    }
    return scheduler_.After(clock_.RunningTime(), delay, std::move(callback), owner, std::move(label));
}

// ---- scenes ----

void Engine::LoadScene(std::string name) {
    log_.Trace("scenes", "scene load requested " + name);
    pendingScene_ = std::move(name);
}

std::vector<std::string> Engine::BuildScenes() {
    std::vector<std::string> out;
    const nlohmann::json* doc = resources_->GetJson("Scenes/build");
    if (!doc) return out;
    auto it = doc->is_object() ? doc->find("scenes") : doc->end();
    if (it == doc->end() || !it->is_array()) {
        log_.Error("Scenes/build.json: /scenes: expected {\"scenes\": [scene names]}");
        return out;
    }
    for (auto& s : *it) {
        if (!s.is_string()) {
            log_.Error("Scenes/build.json: /scenes: scene names must be text");
            // One bad entry empties the list; leaving it out would shift the index of each scene
            // after it.
            return {};
        }
        out.push_back(s.get<std::string>());
    }
    return out;
}

void Engine::LoadSceneByIndex(int index) {
    auto scenes = BuildScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        log_.Error("no scene at build index " + std::to_string(index));
        return;
    }
    LoadScene(scenes[index]);
}

// Does not wait for the step's end: BuildScene frees the old objects right here, so this must not
// be called from a component that the change would destroy.
bool Engine::LoadSceneNow(const std::string& name) { return BuildScene(name, nullptr); }

std::string Engine::ReloadContentAndScene(std::string name, std::function<void()> reloaded) {
    // A scene already asked for wins over name, and the return value tells the caller which one is
    // pending.
    if (pendingScene_.empty()) pendingScene_ = std::move(name);
    log_.Trace("scenes", "content reload requested, then " + pendingScene_);
    // The callback doubles as the mark of a reload, so a missing one is replaced by an empty
    // function rather than left null.
    pendingReload_ = reloaded ? std::move(reloaded) : [] {};
    return pendingScene_;
}

bool Engine::BuildScene(const std::string& name, const std::function<void()>* reloaded) {
    // Without a reload the current scene stays when the new one cannot be loaded; with one the old
    // scene's resources are about to be forgotten, so it is found only afterwards.
    if (!reloaded && !resources_->GetScene(name)) {
        log_.Error("scene cannot be loaded: " + name);
        return false;
    }
    for (auto& m : modules_) m->BeforeSceneLoad(*this);
    for (SceneObject* r : Roots())
        if (!r->persistent_) Destroy(*r);
    // Flushed before the resources are cleared, so the old objects' callbacks still find them, and
    // before the new scene wakes.
    FlushDestroys();
    // After the flush, so timers armed by those last callbacks go as well, and so do timers of
    // persistent objects.
    scheduler_.Clear();
    if (reloaded) {
        resources_->Clear();
        (*reloaded)();
    }
    const Template* scene = resources_->GetScene(name);
    // After a reload this leaves only the persistent objects, as the old scene is already gone.
    if (!scene) {
        log_.Error("scene cannot be loaded: " + name);
        return false;
    }
    activeScene_ = name;
    log_.Trace("scenes", "scene start " + name);
    Instantiate(*scene, nullptr, true);
    return true;
}

void Engine::CarryOutSceneLoad() {
    // Both requests are taken out before building, so a scene asked for by an Awake in the new one
    // is kept for the next step.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::function<void()> reload = std::move(pendingReload_);
    pendingReload_ = nullptr;
    BuildScene(name, reload ? &reload : nullptr);
}

// ---- the step ----

void Engine::StartPhase() {
    // Repeats until nothing is queued, so components that a Start creates and enables are started
    // in the same step.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : batch) {
            Component* c = h.Get();
            if (!c) continue;
            // Cleared even when Start is skipped: a component switched off in the meantime must be
            // able to queue again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->object_->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::ForEachLive(void (Component::*phase)()) {
    for (size_t i = 0; i < roots_.size(); ++i) RunPhase(*roots_[i], phase);
}

// Every step walks the whole tree with this: a plain recursion, no allocation.
void Engine::RunPhase(SceneObject& o, void (Component::*phase)()) {
    if (!o.ActiveInHierarchy()) return;
    Handle<SceneObject> self = o.GetHandle();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->live_ && c->started_ && !c->destroying_) (c->*phase)();
        if (!self) return;
    }
    for (size_t i = 0; i < o.children_.size(); ++i) RunPhase(*o.children_[i], phase);
}

void Engine::Step(double dt) {
    inStep_ = true;
    clock_.Advance(dt);
    for (auto& m : modules_) m->BeginStep(*this, dt);
    for (auto& m : modules_) m->DispatchInput(*this);
    StartPhase();
    fixedAccumulator_ += dt;
    // With a fixedStep of 0.02, a dt of 0.05 runs two fixed steps and carries 0.01 over; the next
    // 0.05 makes 0.06 and runs three. The 1e-9 lets a sum that rounding left just short of a full
    // step still count.
    while (fixedAccumulator_ + 1e-9 >= options_.fixedStep) {
        fixedAccumulator_ -= options_.fixedStep;
        ForEachLive(&Component::FixedUpdate);
        for (auto& m : modules_) m->AfterFixedStep(*this, options_.fixedStep);
    }
    ForEachLive(&Component::Update);
    scheduler_.Serve(clock_.RunningTime() + 1e-9);
    streams_.Poll();
    ForEachLive(&Component::LateUpdate);
    for (auto& m : modules_) m->AfterLateUpdate(*this);
    FlushDestroys();
    // After the flush and outside the phases, so no component of the old scene is running when it
    // is freed. The new scene's Start calls come in the next step.
    if (!pendingScene_.empty()) CarryOutSceneLoad();
    for (auto& m : modules_) m->EndStep(*this);
    inStep_ = false;
}

}  // namespace platform
