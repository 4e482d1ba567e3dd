// The room puzzles' templates: the parts each component looks for, and the flags, events, archives
// and sprites their rules name (so the event graph knows who sets and starts them).
#include <string>

#include "check/Context.h"
#include "check/Rules.h"
#include "puzzles/BoxKeyView.h"
#include "puzzles/CubeNames.h"
#include "puzzles/HasuScript.h"

namespace check {
namespace {

// Looks at direct children only, not deeper ones. A node without a "children" array has none.
bool HasChild(const nlohmann::json& node, const std::string& name) {
    auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return false;
    for (const auto& child : *children)
        if (child.value("name", std::string()) == name) return true;
    return false;
}

// An object reference field the component cannot work without.
void NeedsField(Context& c, const ComponentAt& at, std::string_view type, const char* field) {
    // A missing field, one that is not a string and an empty string are all reported alike.
    auto it = at.component.find(field);
    if (it == at.component.end() || !it->is_string() || it->get<std::string>().empty())
        c.Add(Level::Error, at.name, std::string(type) + ": " + field + " is not set");
}

// Checks that the flag is known, then records it in the graph as set. A flag that is read but
// never set is reported, so leaving out a setter here can raise a finding at some reader
// elsewhere.
void Sets(Context& c, const ComponentAt& at, const std::string& flag) {
    c.Resolve(at.name, Names::Flag, flag);
    c.graph.FlagSet(flag);
}

void Reads(Context& c, const ComponentAt& at, const std::string& flag) {
    c.ReadCondition(at.name, flag);
}

void Starts(Context& c, const ComponentAt& at, std::string_view type, const std::string& event) {
    c.StartsEvent(at.name, event, 1, std::string(type) + ": ");
}

// A TEXT_ key shows its text of EventNameData.
void ShowsText(Context& c, const ComponentAt& at, std::string_view type, const std::string& key) {
    // The start is recorded even when the name table did not load. The lookup below is then
    // skipped, so one broken table does not produce an error for each key.
    c.graph.Started(key);
    if (c.tables.names.present && !c.tables.names.Has(key))
        c.Add(Level::Error, at.name, std::string(type) + ": text " + Quote(key) + " is not in EventNameData");
}

// Each dial needs a child node and a sprite: dial 1 asks for the child "Icon_1" and the sprite
// "box_icon_01". The zero is fixed text, so the sprite names fit single-digit dials only.
void BoxKey(Context& c, const ComponentAt& at) {
    for (int no = 1; no <= BoxKeyView::DIALS; ++no) {
        const std::string icon = "Icon_" + std::to_string(no);
        if (!HasChild(at.node, icon)) c.Add(Level::Error, at.name, "BoxKeyView: no child " + Quote(icon));
        c.Sprite(at.name, {BoxKeyView::ATLAS}, "box_icon_0" + std::to_string(no), "BoxKeyView: ");
    }
    if (!HasChild(at.node, "Back")) c.Add(Level::Error, at.name, "BoxKeyView: no child \"Back\"");
    for (int page = 1; page <= 6; ++page) c.Resolve(at.name, Names::Archive, "archive_diary_" + std::to_string(page));
    Sets(c, at, "FLG_EXAMINATION_CLEAR_DESK_BOX_KEY");
    Starts(c, at, "BoxKeyView", "EVENT_BOX_KEY_MSG");
    Starts(c, at, "BoxKeyView", "EVENT_BOX_KEY_COMPLETE");
}

void XControl(Context& c, const ComponentAt& at) {
    for (const char* field : {"RedMemory", "GreenMemory", "BlueMemory", "Key", "EventDisplay"})
        NeedsField(c, at, "XControlView", field);
    // This flag is both read here and set below, so the component supplies the setter for its own
    // condition.
    Reads(c, at, "FLG_X_CONTROLL_MANNEQUIN");
    Reads(c, at, "FLG_MORTUARY_LIGHT_ON");
    Reads(c, at, "FLG_MANNEQUIN_PUT");
    Sets(c, at, "FLG_X_CONTROLL_MANNEQUIN");
    ShowsText(c, at, "XControlView", "TEXT_X_CONTROLL_NOT_POWER");
    ShowsText(c, at, "XControlView", "TEXT_X_CONTROLL_COMPLETE");
    c.Resolve(at.name, Names::Sound, "22");
}

void Board(Context& c, const ComponentAt& at) {
    Reads(c, at, "FLG_MORTUARY_CLEAR_PUZZLE");
    Sets(c, at, "FLG_MORTUARY_CLEAR_PUZZLE");
    Starts(c, at, "CorrectValueScript", "EVENT_PUZZLE_END");
}

void Block(Context& c, const ComponentAt& at) {
    NeedsField(c, at, "SnappingUnits", "_grid");
}

void Lamp(Context& c, const ComponentAt& at) {
    NeedsField(c, at, "HasuScript", "RotateObject");
    // The flag is only read here and in ShakeButton, which use the same constant; neither records
    // a setter for it.
    Reads(c, at, HasuScript::KEY_FLAG);
    Starts(c, at, "HasuScript", HasuScript::FALL_EVENT);
}

void ShakeButton(Context& c, const ComponentAt& at) {
    Reads(c, at, HasuScript::KEY_FLAG);
}

void Ghost(Context& c, const ComponentAt& at) {
    Reads(c, at, "FLG_OPE_ROOM_BED_GHOST");
    Reads(c, at, "FLG_OPE_ROOM_BED_GHOST_END");
    // The event is named after the object itself, so renaming the object in a template changes
    // which event is looked up.
    Starts(c, at, "OpeRoomGhostView", at.objectName);
}

// The cube reads its flag when it opens and starts its event when solved.
void CubeNamesOf(Context& c, const ComponentAt& at) {
    Reads(c, at, std::string(cube_names::CLEAR_FLAG));
    Starts(c, at, "Cube", std::string(cube_names::CLEAR_EVENT));
}

// The templates' walk picks an entry by component type, derived types included, and calls its
// function for each place the component is found. The array size must follow the number of rows: a
// missing row would leave an entry with an empty type and a null function.
constexpr std::array<ComponentRule, 8> COMPONENTS = {{
    {"Cube", CubeNamesOf},
    {"BoxKeyView", BoxKey},
    {"XControlView", XControl},
    {"CorrectValueScript", Board},
    {"SnappingUnits", Block},
    {"HasuScript", Lamp},
    {"Shake", ShakeButton},
    {"OpeRoomGhostView", Ghost},
}};

// The puzzles have no tables of their own to go through, so their checks hang on the components
// alone. The function still exists to fill the check pointer in Rules.
void Check(Context&) {}

}  // namespace

// The two empty braces stand for fields and methods; the order is that of the members of Rules.
// The span only points at COMPONENTS, which therefore has to keep static storage.
constinit const Rules PUZZLE_RULES = {"puzzles", Check, {}, {}, COMPONENTS};

}  // namespace check
