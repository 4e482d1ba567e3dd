#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "check/Catalogue.h"
#include "check/Findings.h"

namespace check {

// What reaches what in the event table: which events something starts and at which steps, where each
// step goes on to, which flags are set and which are read. Every rule records into it; what nothing
// reaches is only concluded once every rule has run.
class EventGraph {
public:
    struct Step {
        std::size_t row = 0;          // the step's row in EventData (the sequencer keeps the first)
        std::vector<int32_t> next;    // the steps of the same event it can go on with
    };
    using Steps = std::map<int32_t, Step>;

    // An event of the table, reported at `firstRow`; the caller fills its steps (the reference stays
    // valid while other events are added).
    Steps& AddEvent(const std::string& key, std::size_t firstRow);
    // Null for an event without rows, and for every event before the event rows are read.
    const Steps* Find(const std::string& event) const;

    void Started(const std::string& event) { started_.insert(event); }
    // Something starts the event at this step (step 1 is always an entry).
    void Entered(const std::string& event, int32_t step) { entries_[event].insert(step); }
    void FlagSet(const std::string& flag) { setFlags_.insert(flag); }
    // The step at this row of EventData runs the step at the other row at once, in the same start: no
    // wait, tap or delay between them.
    void AtOnce(std::size_t row, std::size_t toRow) { atOnce_.push_back({row, toRow}); }
    // A flag nothing sets is reported where it is read first.
    void FlagRead(const std::string& flag, const Where& at) { readFlags_.emplace(flag, at); }

    // Steps nothing reaches, events nothing starts, flags read but never set (of those in `flags`, when
    // FlgData is there: a flag it lacks is already an error where it is read), and steps that go round
    // at once: each group of them is one error, with one way round it (named by the rows of `table`).
    void Conclude(const KeySet& flags, const EventData* table, Findings& findings) const;

private:
    void ConcludeLoops(const EventData& table, Findings& findings) const;

    struct Event {
        std::size_t firstRow = 0;
        Steps steps;
    };
    std::unordered_map<std::string, Event> events_;
    std::unordered_set<std::string> started_;
    std::unordered_map<std::string, std::set<int32_t>> entries_;
    std::unordered_set<std::string> setFlags_;
    std::map<std::string, Where> readFlags_;
    std::vector<std::pair<std::size_t, std::size_t>> atOnce_;  // rows
};

// Rows of a TEXT_ key (the target shows its text) or a MAGATAMA_ key (the target picks up) never run.
bool RowsNeverRun(std::string_view key);

}  // namespace check
