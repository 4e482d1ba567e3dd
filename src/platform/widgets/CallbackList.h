#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {

// Callbacks that code registers on a widget or the input module. A callback may add or remove
// callbacks (its own included) while the list runs; one with an owner is dropped once the owner is
// destroyed, so a component that forgets to unregister cannot be called after its end.
template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for Remove (never 0).
    int Add(Callback callback, Handle<Component> owner = {}) {
        int id = ++lastId_;
        entries_.push_back({id, std::move(callback), owner});
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    bool Contains(int id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    // Calls each callback registered when the call began and still registered, in registration order.
    void Invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.owner.IsNull() && !e.owner; });
        std::vector<Entry> snapshot = entries_;
        for (auto& e : snapshot) {
            if (!Contains(e.id)) continue;
            if (!e.owner.IsNull() && !e.owner) continue;
            e.callback(args...);
        }
    }

private:
    struct Entry {
        int id;
        Callback callback;
        Handle<Component> owner;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace platform
