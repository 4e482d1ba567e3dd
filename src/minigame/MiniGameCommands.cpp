/*
 * Binds each command word of the mini game to the handler that runs it, to the way the event
 * continues afterwards, and to a rule that checks a row without running it. The runner finds a
 * command through Commands() and calls its handler; the rules report on the arguments through
 * RowCheck. A rule describes what its handler in MiniGameManager does with bad input, so a change
 * to one needs the same change in the other.
 */
#include "minigame/MiniGameCommands.h"

#include <algorithm>
#include <iterator>

#include "events/CommandRules.h"
#include "events/Define.h"
#include "events/EventArgs.h"
#include "events/ResourcePaths.h"
#include "events/RowCheck.h"
#include "minigame/MiniGameManager.h"

namespace {

using events::Continuation;
using events::Names;
using events::rules::C;
using events::rules::O;
using events::rules::RealArgument;
using M = MiniGameManager;
using R = events::RowCheck;

void EndEventRule(R& r) {
    static constexpr std::string_view OPTIONS[] = {"isNotEndPrefab", "isDspBackBtn", "isNotEndEventCanvas",
                                                   "isNotTouch",     "isNotUI",      "isNext"};
    // END_EVENT goes on to a following row only with isNext: "isNotTouch,isNext" reaches
    // r.Next(true), while "isNotTouch" alone makes no such call.
    bool next = false;
    for (const std::string& option : event_args::SplitComma(C(r))) {
        if (option.empty()) continue;
        if (option == "isNext") next = true;
        if (std::find(std::begin(OPTIONS), std::end(OPTIONS), option) == std::end(OPTIONS))
            r.Warning("content", "\"" + option + "\" is no option of END_EVENT (it is ignored)");
    }
    if (next) r.Next(true);
}

constexpr minigame::Command COMMANDS[] = {
    {define::EVE_CREATE_PREFAB, events::ContentAndOther<&M::CreatePrefab>, Continuation::Waits,
     [](R& r) {
         r.Needs("content", Names::Template, std::string(M::EVENT_FOLDER) + C(r));
         r.Next(false);  // the template moves the event on
     }},
    {define::EVE_END_EVENT, events::ContentArgument<&M::EndEvent>, Continuation::Ends, EndEventRule},
    {define::EVE_CONTENT_FULL_IMAGE, events::ContentAndOther<&M::DisplayFullImage>, Continuation::Next,
     [](R& r) {
         // The atlases are listed in the order in which DisplayFullImage tries them.
         r.NeedsSprite("content", "other", {events::EventSheetPath(O(r)), M::ATLAS_FALLBACK}, C(r));
         r.Next(true);
     }},
    {define::EVE_PLAY_SE, events::ContentAndOther<&M::PlaySE>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Sound, C(r));
         // An empty volume is not reported, since PlaySE then plays at 1.
         if (!O(r).empty()) RealArgument(r, "other", O(r), false, "the sound plays at volume 1");
         r.Next(true);
     }},
    {define::EVE_VIBRATE, events::ContentArgument<&M::StartVibrate>, Continuation::Next,
     [](R& r) {
         // StartVibrate reads the number only when vibration is on, so a bad value can go
         // unnoticed on a device that has it off.
         events::rules::WholeArgument(r, "content", C(r), "the event stops here when vibration is on");
         r.Next(true);
     }},
    {define::EVE_CAMERA_SHAKE, events::ContentArgument<&M::ShakeCamera>, Continuation::Next,
     [](R& r) {
         RealArgument(r, "content", C(r), false, "the camera does not shake");
         r.Next(true);
     }},
    {define::EVE_DELAY, events::ContentArgument<&M::PutDelay>, Continuation::Waits,
     [](R& r) {
         RealArgument(r, "content", C(r), true, "the next row runs at once");
         r.Next(true);
     }},
    {define::EVE_SET_BACK_BTN_EVENT, events::ContentArgument<&M::SetBackBtnEvent>, Continuation::Next,
     [](R& r) {
         if (!C(r).empty()) r.Needs("content", Names::Event, C(r));
         r.Next(true);
     }},
    {define::EVE_SPECIAL_EVENT, events::ContentArgument<&M::SpecialEvent>, Continuation::Jumps,
     [](R& r) {
         // SpecialEvent does not advance on an unknown word, so the rule returns without declaring
         // a next row.
         if (C(r) != "MortuaryCoffin") {
             r.Warning("content", "\"" + C(r) + "\" is no special event of the mini game (the event stops here)");
             return;
         }
         r.NeedsSprite("content", "content", {M::COFFIN_ATLAS}, "coffin_1");
         r.Next(true);
     }},
};

}  // namespace

const events::CommandTable<MiniGameManager>& minigame::Commands() {
    // Built on the first call and shared by later ones; the returned reference stays valid until
    // the program shuts down.
    static const events::CommandTable<MiniGameManager> table{COMMANDS};
    return table;
}
