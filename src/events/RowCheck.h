#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "state/Tables.h"

namespace events {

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

// One event row as the content check sees it while the row's command rule runs. The rule (a column of
// the command tables) says what the row's arguments name and where the runner can go from it; the
// check resolves it all.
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

    // The runner goes on with the next step (always, or when resumed from outside).
    virtual void Next(bool mustExist) = 0;
    // A jump to the step the argument gives, in this event; an argument that is not a whole number is
    // reported as an error (the command stops on it) or a warning (it just continues).
    virtual void JumpTo(std::string_view column, bool error, const std::string& consequence) = 0;
    // Another event starts at step 1.
    virtual void Starts(std::string_view column, const std::string& event) = 0;
    // Another event (named by one argument) starts at the step the other argument gives.
    virtual void JumpsInto(std::string_view eventColumn, std::string_view stepColumn) = 0;
};

}  // namespace events
