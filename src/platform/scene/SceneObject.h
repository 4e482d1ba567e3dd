#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace platform {

// A named node of the scene graph. Owned by the engine; keep a Handle across frames.
class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool ActiveSelf() const { return activeSelf_; }
    // Active and every parent active, and not being destroyed.
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !destroying_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    // Moves this object under parent (null: a scene root), as its last child. keepWorld keeps the world pose.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    SceneObject& Root();

    // Walks a relative slash path ("Base/Key1"); sees inactive children, not ones being destroyed.
    // The empty path is this object.
    SceneObject* FindChild(std::string_view path) const;
    // "Canvas/Message" from the root down, for logs.
    std::string Path() const;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive descendants only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_) {
            if (child->destroying_ || (!includeInactive && !child->ActiveInHierarchy())) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // The first component whose registered type is typeName or derives from it.
    Component* GetComponentByType(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Adds a component and, if the object is active, runs its Awake and OnEnable at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), nullptr);
        return ref;
    }

    Handle<SceneObject> GetHandle() const;
    Engine& GetEngine() const { return engine_; }
    bool IsDestroying() const { return destroying_; }
    bool IsPersistent() const { return persistent_; }

private:
    friend class Engine;
    SceneObject(Engine& engine, std::string name);

    // Takes the component without running any lifecycle; the engine wakes it when asked.
    Component& Attach(std::unique_ptr<Component> component, const ComponentType* type, bool wake = true);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace platform
