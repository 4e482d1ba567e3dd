/*
 * Finds or creates the one hub stored as a service of the engine, and passes each call on to the
 * callback list kept under the event name.
 */
#include "platform/util/EventCenter.h"

#include <memory>

#include "platform/Engine.h"

namespace platform {

EventCenter& EventCenter::Of(Engine& engine) {
    if (EventCenter* hub = engine.GetService<EventCenter>()) return *hub;
    auto hub = std::make_shared<EventCenter>();
    engine.SetService<EventCenter>(hub);
    return *hub;
}

int EventCenter::AddListener(const std::string& name, std::function<void()> listener, Handle<Component> owner) {
    // Registering creates the name's list if needed; the other methods use find, so an unknown
    // name adds no entry. The id belongs to this list, so removal needs the same name.
    return listeners_[name].Add(std::move(listener), owner);
}

void EventCenter::RemoveListener(const std::string& name, int id) {
    auto it = listeners_.find(name);
    if (it != listeners_.end()) it->second.Remove(id);
}

void EventCenter::Trigger(const std::string& name) {
    auto it = listeners_.find(name);
    if (it != listeners_.end()) it->second.Invoke();
}

std::size_t EventCenter::ListenerCount(const std::string& name) const {
    auto it = listeners_.find(name);
    return it == listeners_.end() ? 0 : it->second.Size();
}

}  // namespace platform
