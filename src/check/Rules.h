#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check/Commands.h"
#include "check/Findings.h"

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
// A component on a node of a template or scene, as the walk over them meets it.
struct ComponentAt {
    const std::string& objectName;
    Where name;  // the node's "name" member
    const nlohmann::json& component;
    const nlohmann::json& node;  // the whole node, children included
};
// What a component of `type` (or a type derived from it) asks of the content around it.
struct ComponentRule {
    std::string_view type;
    void (*check)(Context&, const ComponentAt&);
};

// One subsystem's share of the check: its rules over the tables and files it reads, and what the
// fields, bound methods and components of its types name in templates and scenes and what those
// components read by themselves (the walk over them is the templates' rules, and resolves these for
// every subsystem).
struct Rules {
    std::string_view subsystem;
    void (*check)(Context&);
    std::span<const FieldName> fields = {};
    std::span<const MethodName> methods = {};
    std::span<const ComponentRule> components = {};
    std::span<const FixedLoad> loads = {};
};

extern constinit const Rules TABLE_RULES;     // TableRules.cpp
extern constinit const Rules ROOM_RULES;      // RoomRules.cpp
extern constinit const Rules POPUP_RULES;     // PopupRules.cpp
extern constinit const Rules LABEL_RULES;     // LabelRules.cpp
extern constinit const Rules ADVERT_RULES;    // AdvertRules.cpp
extern constinit const Rules TEMPLATE_RULES;  // TemplateRules.cpp
extern constinit const Rules TITLE_RULES;     // TitleRules.cpp
extern constinit const Rules LAYOUT_RULES;    // LayoutRules.cpp
extern constinit const Rules MINIGAME_RULES;  // MiniGameRules.cpp
extern constinit const Rules CUTSCENE_RULES;  // CutsceneRules.cpp
extern constinit const Rules EVENT_RULES;     // EventRules.cpp
extern constinit const Rules PUZZLE_RULES;    // PuzzleRules.cpp

// Every subsystem's rules, in the order they run. The tables come first (every name is looked up in
// them); the event rows come after everything that starts events or reads flags, since a start before
// the rows are read counts as a start at step 1, and a flag read but never set is reported where it is
// read first. A new subsystem's rules go in before the events'; those whose components the templates'
// walk checks, before the templates'.
inline constexpr auto RULES = std::to_array<const Rules*>({
    &TABLE_RULES,
    &ROOM_RULES,
    &POPUP_RULES,
    &LABEL_RULES,
    &ADVERT_RULES,
    &MINIGAME_RULES,
    &PUZZLE_RULES,
    &TEMPLATE_RULES,
    &TITLE_RULES,
    &LAYOUT_RULES,
    &CUTSCENE_RULES,
    &EVENT_RULES,
});

}  // namespace check
