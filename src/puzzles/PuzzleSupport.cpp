/*
 * Gives the puzzle components one route to the story flags, the sequencer and the sounds, with log
 * lines that say who asked. The flag and sound helpers log an absent GameData or SoundController
 * and carry on, so their callers make no null checks.
 */
#include "puzzles/PuzzleSupport.h"

#include "events/EventController.h"
#include "platform/Engine.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace puzzles {

std::string Where(const platform::Component& who) {
    // Type() can be null; the prefix then reads "puzzle" in place of the type's name.
    const platform::ComponentType* type = who.Type();
    return who.Object().Path() + ": " + (type ? type->name : std::string("puzzle")) + ": ";
}

void ReportMissingPart(const platform::Component& who, std::string_view part) {
    who.GetLog().Error(Where(who) + "no " + std::string(part));
}

platform::SceneObject* RequireChild(const platform::Component& who, std::string_view path) {
    platform::SceneObject* child = who.Object().FindChild(path);
    if (!child) ReportMissingPart(who, "child \"" + std::string(path) + "\"");
    return child;
}

// False means either an unset flag or no GameData, so a gate written as !Flag stays shut in both
// cases.
bool Flag(const platform::Component& who, const std::string& flg) {
    if (!GameData::instance) {
        who.GetLog().Error(Where(who) + "no GameData; flag " + flg + " reads unset");
        return false;
    }
    return GameData::instance->GetEventFlg(flg);
}

void SetFlag(const platform::Component& who, const std::string& flg) {
    if (GameData::instance)
        GameData::instance->SetEventFlg(flg);
    else
        who.GetLog().Error(Where(who) + "no GameData; flag " + flg + " is not set");
}

void StartStoryEvent(const platform::Component& who, const std::string& key) {
    // A null sequencer skips both calls. SetEvent goes first because StartEvent takes no key.
    if (EventController* sequencer = RoomSequencer(who.GetEngine(), Where(who) + key)) {
        sequencer->SetEvent(key, false);
        sequencer->StartEvent();
    }
}

void PlayEffect(const platform::Component& who, const std::string& se_name, float volume) {
    if (SoundController* sound = SoundController::GetInstance())
        sound->PlaySEWithVolume(se_name, volume);
    else
        who.GetLog().Warning(Where(who) + "no SoundController for effect " + se_name);
}

}  // namespace puzzles
