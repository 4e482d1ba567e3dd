#include "platform/scene/Component.h"

#include "platform/Engine.h"
#include "platform/scene/SceneObject.h"

namespace platform {

Engine& Component::GetEngine() const { return object_->GetEngine(); }

Log& Component::GetLog() const { return GetEngine().GetLog(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetEngine().RefreshLifecycle(*object_);
}

// The object's own state counts at once: while an object is being switched off or destroyed its
// components are no longer active, even before their OnDisable has run.
bool Component::IsActiveAndEnabled() const { return live_ && !destroying_ && object_->ActiveInHierarchy(); }

Handle<Component> Component::GetHandle() const {
    return Handle<Component>(&object_->GetEngine(), slot_, generation_);
}

void Component::Invoke(std::function<void()> callback, double delaySeconds) {
    GetEngine().After(delaySeconds, std::move(callback), GetHandle());
}

}  // namespace platform
