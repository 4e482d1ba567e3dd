#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "check/Catalogue.h"
#include "check/Commands.h"
#include "check/EventGraph.h"
#include "check/Findings.h"
#include "check/Probes.h"

namespace platform {
class Engine;
}

namespace check {

// What every subsystem's rules share while the content is checked: the findings, the folder's files,
// the tables and their keys, the event graph, and the resolving of a name of each kind.
class Context {
public:
    explicit Context(platform::Engine& engine) : files(engine, findings) {}

    Findings findings;
    Probes files;
    Catalogue tables;
    EventGraph graph;

    void Add(Level level, const Where& where, std::string what) { findings.Add(level, where, std::move(what)); }

    // The name must exist as a thing of `kind`, looked up where the game looks it up; `prefix` starts
    // the finding's text ("GET_ITEM: ").
    void Resolve(const Where& at, Names kind, const std::string& key, const std::string& prefix = {});
    // A flag or item that a condition reads: "item_" keys are items, other keys flags.
    void ReadCondition(const Where& at, const std::string& key, const std::string& prefix = {});
    // The event must have rows and the step; starting it counts in the event graph.
    void StartsEvent(const Where& at, const std::string& event, int32_t step, const std::string& prefix);
    // The sprite must be in the first of the sheets that exists and holds it. A missing sheet is
    // reported at `sheetAt` when given (the column that names the sheet).
    void Sprite(const Where& at, std::initializer_list<std::string> sheets, const std::string& sprite,
                const std::string& prefix = {}, std::optional<Where> sheetAt = std::nullopt);
};

}  // namespace check
