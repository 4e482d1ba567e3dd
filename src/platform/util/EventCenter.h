#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/Handle.h"
#include "platform/widgets/CallbackList.h"

namespace platform {

class Engine;

// The engine's event hub: listeners register under an event name and triggering the name calls them,
// in the order they registered. A listener may add or remove listeners (itself included) while a name
// is being triggered, and one with an owner is dropped once the owner is destroyed. Lives as long as
// its engine.
class EventCenter {
public:
    // The engine's hub, made on first use.
    static EventCenter& Of(Engine& engine);

    // Returns an id for RemoveListener (never 0).
    int AddListener(const std::string& name, std::function<void()> listener, Handle<Component> owner = {});
    void RemoveListener(const std::string& name, int id);
    void Trigger(const std::string& name);
    std::size_t ListenerCount(const std::string& name) const;

private:
    // Node-based: a list stays where it is while its listeners run, whatever they register.
    std::map<std::string, CallbackList<>, std::less<>> listeners_;
};

}  // namespace platform
