/*
 * Keeps one-shot timers in a binary heap with the earliest due at the front, and fires them in
 * batches from Serve. An id sits in cancelled_ while its entry is still in the heap, and in
 * serving_ while its entry waits in the current batch, which is how Cancel reaches both.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {

TimerId Scheduler::After(double now, double delay, std::function<void()> callback, Handle<Component> owner,
                         std::string label) {
    TimerId id = nextId_++;
    bool hasOwner = !owner.IsNull();
    heap_.push_back({now + std::max(0.0, delay), nextSeq_++, id, std::move(callback), owner, hasOwner,
                     std::move(label)});
    std::push_heap(heap_.begin(), heap_.end(), Later);
    return id;
}

void Scheduler::Cancel(TimerId id) {
    if (serving_.erase(id)) return;
    for (auto& e : heap_)
        if (e.id == id) {
            // The entry stays in the heap, whose order an erase from the middle would break; Serve
            // drops it once due. Only ids found in the heap are marked, since Pending() subtracts
            // the size of this set.
            cancelled_.insert(id);
            return;
        }
}

int Scheduler::Serve(double now) {
    // Take what is due first, so timers armed by callbacks wait for the next step.
    std::vector<Entry> due;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        if (!cancelled_.erase(heap_.back().id)) {
            serving_.insert(heap_.back().id);
            due.push_back(std::move(heap_.back()));
        }
        heap_.pop_back();
    }
    int fired = 0;
    for (auto& e : due) {
        // A callback earlier in the batch may have cancelled this one or cleared everything.
        if (!serving_.erase(e.id)) continue;
        if (e.hasOwner) {
            Component* c = e.owner.Get();
            if (!c || c->Object().IsDestroying()) continue;
        }
        if (onFire) onFire(e.label, e.due);
        ++fired;
        e.callback();
    }
    return fired;
}

void Scheduler::Clear() {
    heap_.clear();
    cancelled_.clear();
    serving_.clear();
}

}  // namespace platform
