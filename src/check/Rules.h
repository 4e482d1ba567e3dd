#pragma once

#include <array>
#include <span>
#include <string_view>

#include "check/Commands.h"

namespace check {

class Context;

// What a template component's field names, for components of `type` or a type derived from it.
struct FieldName {
    std::string_view type, field;
    Names kind;
};
// What a bound method's argument names: the same method name means the same thing on every type.
struct MethodName {
    std::string_view method;
    Names kind;
};

// A JSON resource a component of `type` (or a type derived from it) reads by its own fixed path, when it
// wakes or on a timer it arms itself: wherever a template or scene places the component, it must exist.
struct FixedLoad {
    std::string_view type, resourcePath;
};

// One subsystem's share of the check: its rules over the tables and files it reads, and what the
// fields and bound methods of its components name in templates and scenes and what those components
// read by themselves (the walk over them is the templates' rules, and resolves these for every
// subsystem).
struct Rules {
    std::string_view subsystem;
    void (*check)(Context&);
    std::span<const FieldName> fields = {};
    std::span<const MethodName> methods = {};
    std::span<const FixedLoad> loads = {};
};

extern constinit const Rules TABLE_RULES;     // TableRules.cpp
extern constinit const Rules ROOM_RULES;      // RoomRules.cpp
extern constinit const Rules POPUP_RULES;     // PopupRules.cpp
extern constinit const Rules TEMPLATE_RULES;  // TemplateRules.cpp
extern constinit const Rules TITLE_RULES;     // TitleRules.cpp
extern constinit const Rules EVENT_RULES;     // EventRules.cpp

// Every subsystem's rules, in the order they run. The tables come first (every name is looked up in
// them); the event rows come after everything that starts events or reads flags, since a start before
// the rows are read counts as a start at step 1, and a flag read but never set is reported where it is
// read first. A new subsystem's rules go in before the events'.
inline constexpr auto RULES = std::to_array<const Rules*>({
    &TABLE_RULES,
    &ROOM_RULES,
    &POPUP_RULES,
    &TEMPLATE_RULES,
    &TITLE_RULES,
    &EVENT_RULES,
});

}  // namespace check
