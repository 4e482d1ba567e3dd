#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "state/Tables.h"

namespace check {

// What a text of the content names; each kind is looked up where the game looks it up.
enum class Names {
    Scene,        // a SceneData key
    Flag,         // a FlgData key
    Item,         // an ItemData key
    Archive,      // an ArchiveData key
    Place,        // a PlaceData key (or a cutscene place)
    Event,        // an event key with rows in EventData
    Achievement,  // an AchievementData number
    Template,     // a template resource path ("Prefab/…")
    Texture,      // a picture resource path ("Background/…")
    Sound,        // a sound of Audio/
};

// One event row as the checker sees it while the row's command rule runs. The rule says what the
// row's arguments name and where the sequencer can go from it; the checker resolves it all.
class RowCheck {
public:
    virtual ~RowCheck() = default;
    virtual const EventData::Param& Row() const = 0;

    // A finding about one argument ("content" or "other").
    virtual void Error(std::string_view column, const std::string& what) = 0;
    virtual void Warning(std::string_view column, const std::string& what) = 0;

    // The argument's text names a thing of this kind, which must exist.
    virtual void Needs(std::string_view column, Names kind, const std::string& key) = 0;
    // The sprite (named by one argument) must be in the sheet ("Event/…", named by the other).
    // Of several sheets, the first that holds it.
    virtual void NeedsSprite(std::string_view spriteColumn, std::string_view sheetColumn,
                             std::initializer_list<std::string> sheets, const std::string& sprite) = 0;
    // The template "Prefab/" + place + "/" + name for some place, or "Prefab/" + name.
    virtual void NeedsEventTemplate(std::string_view column, const std::string& name) = 0;
    // The flag or item a condition reads ("item_" keys are items, "FLG_" keys flags).
    virtual void Reads(std::string_view column, const std::string& key) = 0;
    // The flag is set by this row.
    virtual void Sets(const std::string& flag) = 0;

    // The sequencer goes on with the next step (always, or when resumed from outside).
    virtual void Next(bool mustExist) = 0;
    // A jump to the step the argument gives, in this event; an argument that is not a whole number is
    // reported with `level` (the command stops on it, or just continues).
    virtual void JumpTo(std::string_view column, bool error, const std::string& consequence) = 0;
    // Another event starts at step 1.
    virtual void Starts(std::string_view column, const std::string& event) = 0;
    // Another event (named by one argument) starts at the step the other argument gives.
    virtual void JumpsInto(std::string_view eventColumn, std::string_view stepColumn) = 0;
};

// How a command word's row is checked. `dispatched` false: the word is in the vocabulary but the
// story's sequencer runs nothing for it (the event stops there).
struct CommandRule {
    std::string_view word;
    bool dispatched;
    void (*check)(RowCheck&);
};

// The rule of a vocabulary word; null for a word outside the vocabulary. Every word of `define` has a
// rule: a new command word must get one here.
const CommandRule* FindCommandRule(std::string_view word);
// How many rules the table holds (kept equal to the vocabulary).
std::size_t CommandRuleCount();

// The keywords END_EVENT and EVENT_END_AND_BACKBTN look for in their comma list.
bool IsEndKeyword(std::string_view word, bool backButtonForm);

}  // namespace check
