#include "check/EventGraph.h"

#include <deque>

#include "events/touch/TouchTargets.h"

namespace check {

namespace {
const std::string EVENT_FILE = TableFile(tables::EVENT_DATA);
}

bool RowsNeverRun(std::string_view key) {
    return key.starts_with("TEXT_") || key.starts_with(EventView::MAGATAMA_PREFIX);
}

EventGraph::Steps& EventGraph::AddEvent(const std::string& key, std::size_t firstRow) {
    Event& event = events_[key];
    event.firstRow = firstRow;
    return event.steps;
}

const EventGraph::Steps* EventGraph::Find(const std::string& event) const {
    auto it = events_.find(event);
    return it == events_.end() ? nullptr : &it->second.steps;
}

void EventGraph::Conclude(const KeySet& flags, Findings& findings) const {
    for (const auto& [key, event] : events_) {
        if (RowsNeverRun(key)) continue;  // reported by the event rules
        if (!started_.count(key))
            findings.Add(Level::Warning, {EVENT_FILE, ColAt(event.firstRow, "event_key")},
                         "event " + Quote(key) +
                             " is started by nothing: no touch target, view, item, template or other event names it");
        const Steps& steps = event.steps;
        if (!steps.count(1)) continue;  // an error: nothing of it runs
        // Reached from step 1 and from the steps other events jump to.
        std::set<int32_t> reached;
        std::deque<int32_t> todo;
        auto visit = [&](int32_t step) {
            if (steps.count(step) && reached.insert(step).second) todo.push_back(step);
        };
        visit(1);
        if (auto e = entries_.find(key); e != entries_.end())
            for (int32_t s : e->second) visit(s);
        while (!todo.empty()) {
            const int32_t s = todo.front();
            todo.pop_front();
            for (int32_t n : steps.at(s).next) visit(n);
        }
        for (const auto& [number, step] : steps)
            if (!reached.count(number))
                findings.Add(Level::Warning, {EVENT_FILE, ColAt(step.row, "no")},
                             "step " + std::to_string(number) + " of " + Quote(key) + " is never reached");
    }
    for (const auto& [flag, at] : readFlags_)
        if (!setFlags_.count(flag) && (!flags.present || flags.Has(flag)))
            findings.Add(Level::Warning, at, "flag " + Quote(flag) + " is read but nothing sets it");
}

}  // namespace check
