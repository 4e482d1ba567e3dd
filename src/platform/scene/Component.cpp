#include "platform/scene/Component.h"

#include "platform/Engine.h"

namespace platform {

Engine& Component::GetEngine() const { return object_->GetEngine(); }

Log& Component::GetLog() const { return GetEngine().GetLog(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetEngine().RefreshLifecycle(*object_);
}

Handle<Component> Component::GetHandle() const {
    return Handle<Component>(&object_->GetEngine(), slot_, generation_);
}

void Component::Invoke(std::function<void()> callback, double delaySeconds) {
    GetEngine().After(delaySeconds, std::move(callback), GetHandle());
}

}  // namespace platform
