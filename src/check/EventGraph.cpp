/*
 * Records how events and their steps lead to one another, then judges the whole once the rules
 * have fed it. Conclude warns of events nothing starts, steps no path reaches and flags that are
 * read but not set; its last stage looks for steps that follow each other at once in a circle,
 * which is an error because the game would cut the event off. Its answers hold only for what was
 * recorded before, so it must come after every rule.
 */
#include "check/EventGraph.h"

#include <algorithm>
#include <deque>

#include "events/EventController.h"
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

void EventGraph::Conclude(const KeySet& flags, const EventData* table, Findings& findings) const {
    for (const auto& [key, event] : events_) {
        if (RowsNeverRun(key)) continue;  // reported by the event rules
        // Reachability below still assumes step 1, so an event that nothing starts is not reported
        // again for each of its steps.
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
            // Steps that do not exist are dropped here, which lets the loop use at(). Each step is
            // queued once, so circles end. With steps 1, 2, 3 and 5, where 1 leads to 2, another
            // event enters at 5 and nothing else is linked, only 3 draws a warning.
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
    // With FlgData loaded, a flag missing from it is skipped, as ReadCondition already reports it
    // as an error.
    for (const auto& [flag, at] : readFlags_)
        if (!setFlags_.count(flag) && (!flags.present || flags.Has(flag)))
            findings.Add(Level::Warning, at, "flag " + Quote(flag) + " is read but nothing sets it");
    if (table) ConcludeLoops(*table, findings);
}

void EventGraph::ConcludeLoops(const EventData& table, Findings& findings) const {
    // The steps that take part, numbered in the order met.
    std::unordered_map<std::size_t, int> id;
    std::vector<std::size_t> rows;
    // Gives table rows small consecutive numbers to index the vectors by: edges 40→41 and 41→40
    // become 0→1 and 1→0, with rows holding {40, 41}.
    auto index = [&](std::size_t row) {
        auto [it, fresh] = id.emplace(row, static_cast<int>(rows.size()));
        if (fresh) rows.push_back(row);
        return it->second;
    };
    std::vector<std::pair<int, int>> edges;
    edges.reserve(atOnce_.size());
    for (const auto& [from, to] : atOnce_) edges.push_back({index(from), index(to)});
    const int n = static_cast<int>(rows.size());
    std::vector<std::vector<int>> next(n);
    for (const auto& [from, to] : edges) next[from].push_back(to);

    // The groups of steps that reach each other (Tarjan's, without recursion: a run of 10,000 steps
    // that continue at once is one long path).
    std::vector<int> order(n, -1), low(n, 0), stack;
    std::vector<bool> stacked(n, false);
    std::vector<std::vector<int>> groups;
    int counter = 0;
    struct Visit {
        int step;
        std::size_t edge;
    };
    auto enter = [&](int v, std::vector<Visit>& visits) {
        order[v] = low[v] = counter++;
        stack.push_back(v);
        stacked[v] = true;
        visits.push_back({v, 0});
    };
    for (int root = 0; root < n; ++root) {
        if (order[root] != -1) continue;
        std::vector<Visit> visits;
        enter(root, visits);
        while (!visits.empty()) {
            const int v = visits.back().step;
            if (visits.back().edge < next[v].size()) {
                // The edge counter moves on before enter() pushes, because the push may move the
                // elements of visits; no reference to back() is held across it.
                const int w = next[v][visits.back().edge++];
                if (order[w] == -1) {
                    enter(w, visits);
                } else if (stacked[w]) {
                    // A step no longer on the stack belongs to a finished group and must not lower
                    // this one.
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            visits.pop_back();
            if (!visits.empty()) low[visits.back().step] = std::min(low[visits.back().step], low[v]);
            // An unchanged low means nothing under v reaches further back, so v and all above it
            // on the stack form one group.
            if (low[v] != order[v]) continue;
            std::vector<int> group;
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                stacked[w] = false;
                group.push_back(w);
            } while (w != v);
            groups.push_back(std::move(group));
        }
    }

    auto rowOf = [&](int v) { return rows[v]; };
    for (const std::vector<int>& group : groups) {
        const int first = *std::min_element(group.begin(), group.end(), [&](int a, int b) { return rowOf(a) < rowOf(b); });
        const bool selfLoop = std::find(next[first].begin(), next[first].end(), first) != next[first].end();
        if (group.size() == 1 && !selfLoop) continue;
        // The shortest way round from the group's first row back to it.
        std::vector<bool> inGroup(n, false);
        for (int v : group) inGroup[v] = true;
        std::vector<int> from(n, -1);
        std::deque<int> todo{first};
        // from[first] is left at -1 so that being set marks the return to the start. Breadth first
        // makes that way the shortest; a step that leads to itself returns at once.
        while (!todo.empty() && from[first] == -1) {
            const int v = todo.front();
            todo.pop_front();
            for (int w : next[v])
                if (inGroup[w] && from[w] == -1) {
                    from[w] = v;
                    todo.push_back(w);
                }
        }
        std::vector<int> way{first};
        for (int v = from[first]; v != first; v = from[v]) way.push_back(v);
        way.push_back(first);
        // For 0→1→2→0 the links run backwards and give {0, 2, 1, 0}; turning the middle round
        // gives {0, 1, 2, 0}.
        std::reverse(way.begin() + 1, way.end() - 1);
        std::string round;
        for (std::size_t i = 0; i < way.size(); ++i) {
            const EventData::Param& step = table.list[rows[way[i]]];
            if (i > 0) round += " → ";
            if (i == 0 || step.event_key != table.list[rows[way[i - 1]]].event_key)
                round += Quote(step.event_key) + " step ";
            round += std::to_string(step.no);
        }
        std::string what = round + " runs round at once, with no wait, tap or delay between: the game stops the event after " +
                           std::to_string(EventController::MAX_IMMEDIATE_STEPS) + " steps";
        // The way lists its first step twice, so a group of 3 with a way of 4 entries is fully
        // shown, while a group of 5 gets the note.
        if (group.size() + 1 > way.size()) what += " (" + std::to_string(group.size()) + " steps in all go round together)";
        findings.Add(Level::Error, {EVENT_FILE, RowAt(rowOf(first))}, what);
    }
}

}  // namespace check
