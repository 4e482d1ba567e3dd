#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

class Component;

using TimerId = uint64_t;

// One-shot timers on the main thread. Due timers are served once per step in due order (first armed
// first on ties); a timer armed while timers are being served fires no earlier than the next step.
// Cancel and Clear also reach the timers of the batch being served that have not fired yet.
class Scheduler {
public:
    // Fires `callback` once, `delay` seconds of game time from `now`. With an owner, the timer is dropped
    // if the owner is destroyed (or being destroyed) before it is due.
    TimerId After(double now, double delay, std::function<void()> callback, Handle<Component> owner = {},
                  std::string label = {});
    void Cancel(TimerId id);
    // Serves every timer due at `now` (armed before this call). Returns how many fired.
    int Serve(double now);
    // Drops every pending timer (a scene load), those due in the batch being served included.
    void Clear();
    size_t Pending() const { return heap_.size() - cancelled_.size() + serving_.size(); }

    // Called with the label of each timer as it fires (the runner's timer trace).
    std::function<void(const std::string& label, double due)> onFire;

private:
    struct Entry {
        double due;
        uint64_t seq;
        TimerId id;
        std::function<void()> callback;
        Handle<Component> owner;
        bool hasOwner;
        std::string label;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }

    std::vector<Entry> heap_;
    std::unordered_set<TimerId> cancelled_;  // ids still in heap_
    std::unordered_set<TimerId> serving_;    // ids of the batch being served that have not fired
    uint64_t nextSeq_ = 0;
    TimerId nextId_ = 1;
};

}  // namespace platform
