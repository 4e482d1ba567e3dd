/*
 * Keeps the scene tree consistent as objects are moved, reordered and switched on or off. Each
 * object is listed once, either in its parent's children or in the engine's roots, so the code
 * picks that list first and then edits it. Changes that can alter whether an object is active end
 * by asking the engine to refresh its lifecycle, after the tree is in its new state.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/Engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_.RefreshLifecycle(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the move, while the old parent is still in place. Only position and rotation are
    // put back below; scale is not.
    glm::vec3 pos = transform_.WorldPosition();
    glm::quat rot = transform_.WorldRotation();
    auto& from = parent_ ? parent_->children_ : engine_.roots_;
    std::erase(from, this);
    parent_ = parent;
    (parent ? parent->children_ : engine_.roots_).push_back(this);
    if (keepWorld) {
        transform_.SetWorldPosition(pos);
        transform_.SetWorldRotation(rot);
    }
    engine_.RefreshLifecycle(*this);
}

SceneObject* SceneObject::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children_[index] : nullptr;
}

// Counts every sibling, including ones being destroyed.
int SceneObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : engine_.roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : engine_.roots_;
    std::erase(siblings, this);
    // Clamped after the removal, so the largest index means last: with three siblings two remain,
    // and 1 << 30 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// For "Base/Key1" the segments are 0 to 4 and 5 to 9. The first live child with a matching name is
// taken and the search never backs up, so a second "Base" is not tried. A trailing slash is
// ignored.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    size_t pos = 0;
    while (cur && pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view seg = path.substr(pos, slash - pos);
        pos = slash + 1;
        const SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (!c->destroying_ && c->name_ == seg) {
                next = c;
                break;
            }
        cur = next;
    }
    return cur && !cur->destroying_ ? const_cast<SceneObject*>(cur) : nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

Component* SceneObject::GetComponentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->Type() && !c->destroying_ && c->Type()->IsA(typeName)) return c.get();
    return nullptr;
}

Handle<SceneObject> SceneObject::GetHandle() const { return Handle<SceneObject>(&engine_, slot_, generation_); }

Component& SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType* type, bool wake) {
    // Taken before the pointer is moved away. The owner and type are set before the engine is
    // told, so it sees a complete component.
    Component& ref = *component;
    ref.object_ = this;
    ref.type_ = type;
    components_.push_back(std::move(component));
    engine_.RegisterComponent(ref);
    if (wake) engine_.RefreshLifecycle(*this);
    return ref;
}


}  // namespace platform
