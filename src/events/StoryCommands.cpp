// The commands that tell the story and change the game state.

#include <algorithm>
#include <array>
#include <string>

#include "events/CommandRules.h"
#include "events/Define.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/EventController.h"
#include "events/GameBar.h"
#include "events/LogMarkers.h"
#include "events/ResourcePaths.h"
#include "events/SequencerCommands.h"
#include "platform/Engine.h"
#include "platform/host/Achievements.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "sound/SoundController.h"

namespace log_marker = events::log_marker;

using event_args::HasKeyword;

namespace {

constexpr const char* SPECIAL_POP_PATH = "Prefab/StaffRoom/PREFAB_SPECIAL_POP";
// How long DisplayItem leaves the panel and the message up when they are to close by themselves.
constexpr double ITEM_PANEL_SECONDS = 3.0;

void PlayEffect(const std::string& name) {
    if (SoundController* sound = events::Sound()) sound->PlaySEWithVolume(name, 1.0f);
}

}  // namespace

// Shows the text and leaves the event waiting: no path here calls Continue. In an event whose key
// starts with "TEXT_", msg_sec is set whatever `other` says; in others msg_sec and timeleft are
// set together, unless `other` is "not", which leaves both as they were.
void EventController::DisplayMessage(const std::string& context, const std::string& other) {
    if (event_key.starts_with("TEXT_")) {
        msg_sec = 3;
    } else if (other != "not") {
        timeleft = 1;
        msg_sec = 3;
    }
    platform::SceneObject* box = Message.Get();
    // The fields above are already set at this point, so a missing box prevents the display but
    // not the change to msg_sec and timeleft.
    if (!box) {
        events::ReportMissing(*this, "MESSAGE", "no message box");
        return;
    }
    box->SetActive(true);
    platform::SceneObject* textObject = box->FindChild("Text");
    auto* label = textObject ? textObject->GetComponent<platform::TextLabel>() : nullptr;
    // The box is active by now, so without a text child it stays on screen and only the miss is
    // reported.
    if (label) {
        label->SetText(context);
    } else {
        events::ReportMissing(*this, "MESSAGE", "the message box has no text child \"Text\"");
    }
}

// The first argument is the sprite and the second its sheet, despite the second one's name: "door"
// with "room1" shows the sprite "door" of "Event/room1".
void EventController::DisplayFullImage(const std::string& context, const std::string& sprite_name) {
    GetLog().Info(log_marker::FULL_IMAGE_SPRITE + context);
    GetLog().Info(log_marker::FULL_IMAGE_SHEET + sprite_name);
    SetFullImageEnabled(true);
    const std::string sheetPath = events::EventSheetPath(sprite_name);
    // Fetched only for the sprite count in the log line, where a sheet that does not load counts
    // as 0; SetSprite below is given the path.
    const platform::SpriteSheet* sheet = GetEngine().Resources().GetSpriteSheet(sheetPath);
    GetLog().Info(std::to_string(sheet ? sheet->sprites.size() : 0));
    if (platform::Image* picture = FullImagePicture()) {
        // A sheet that does not load empties the picture as a missing sprite does.
        if (!picture->SetSprite(sheetPath, context))
            events::ReportMissing(*this, "FULL_IMAGE", "no sprite \"" + context + "\" in " + sheetPath);
    }
    Continue();
}

void EventController::NotFullImage() {
    SetFullImageEnabled(false);
    Continue();
}

// Goes on while the expected picture is up and jumps to the step `no` when it is not. With an
// empty name any picture will do; with a name, that very sprite must be showing.
void EventController::CheckFullImage(const std::string& image_name, const std::string& no) {
    const bool showing = IsFullImageShowing();
    bool jump;
    if (image_name.empty()) {
        jump = !showing;
    } else {
        const platform::Image* picture = FullImagePicture();
        // The picture is dereferenced only after `showing` has held. A matching name is not
        // enough: the sprite itself must be there too, so an emptied picture counts as not
        // showing.
        jump = !(showing && picture->Sprite() && picture->sprite == image_name);
    }
    if (!jump) {
        Continue();
        return;
    }
    GetLog().Info(log_marker::CHECK_FULL_IMAGE_JUMP + no);
    // The result is not used, so a step that is not a whole number leaves the event standing here.
    JumpTo(no);
}

void EventController::GetItem(const std::string& context) {
    if (GameData* game = events::Game()) game->SetItemGet(context);
    PlayEffect("113");
    Continue();
}

// Shows the item panel with the sprite named by the key itself. The event continues at once, so
// the following steps run while the panel is still up.
void EventController::DisplayItem(const std::string& context, const std::string& other) {
    platform::SceneObject* panel = Item.Get();
    if (panel) panel->SetActive(true);
    // An "item…" or "archive…" key is looked for in its pair of sheets; the miss names the last one tried.
    const bool archive = context.starts_with("archive");
    // "archive_x" is looked for in both archive sheets and "item_x" in both item sheets; a key
    // with neither prefix, such as "coin", only in the first item sheet.
    const bool pair = archive || context.starts_with("item");
    const char* first = archive ? events::ARCHIVE_SHEET : events::ITEM_SHEET;
    const char* second = archive ? events::ARCHIVE_SHEET_2 : events::ITEM_SHEET_2;
    platform::ResourceStore& store = GetEngine().Resources();
    const platform::SpriteSheet* sheet =
        pair ? store.FindSpriteSheet({first, second}, context) : store.FindSpriteSheet({first}, context);
    platform::Image* icon = panel ? events::ImageOf(panel->FindChild("Image")) : nullptr;
    if (!icon) {
        events::ReportMissing(*this, "DISPLAY_ITEM", "no item panel with an image child \"Image\"");
    } else if (sheet) {
        icon->SetSprite(*sheet, context);
    } else {
        // Emptied so that the icon of the item shown before does not stay under the new one's
        // message.
        icon->ClearSprite();
        events::ReportMissing(*this, "DISPLAY_ITEM",
                              "no sprite \"" + context + "\" in " + std::string(pair ? second : first));
    }
    // Unless told "not", the panel and the message are hidden together after the delay; with "not"
    // they stay until something else hides them, such as EndEvent.
    if (other != "not") {
        Invoke([this] { HideItemPanel(); }, ITEM_PANEL_SECONDS);
        Invoke([this] { HideMessage(); }, ITEM_PANEL_SECONDS);
    }
    Continue();
}

void EventController::DeleteItem(const std::string& item_name) {
    if (GameData* game = events::Game()) {
        game->DeleteItem(item_name);
        // The hand is emptied whichever item was in it, and before the bar is refreshed, so that
        // the refresh works with the new state.
        game->SetHeldItem("");
    }
    // May start a use event here, nested inside this step and replacing this event; the Continue below
    // then moves that event on, as a recursive sequencer would.
    if (GameBar* bar = FindGameBar(GetEngine())) bar->RefreshHeldItemAndStartUseEvent();
    Continue();
}

void EventController::GetArchieve(const std::string& context) {
    GameData* game = events::Game();
    // Recorded before the tests below, so that the archive just gained counts toward both complete
    // sets.
    if (game) game->SetArchiveGet(context);
    PlayEffect("25");
    if (game) {
        // The two achievement moments carry no achievement numbers; the hook receives the empty text.
        bool diaries = context.starts_with("archive_diary");
        // Runs only when the archive just gained is a diary, asks for archive_diary_1 to
        // archive_diary_6 and stops at the first one not held.
        for (int i = 1; diaries && i <= 6; ++i) diaries = game->GetArchive("archive_diary_" + std::to_string(i));
        if (diaries) SubmitAchievementInNotEvent("");
        bool all = true;
        // Holds only if no entry of the dictionary is false; an empty dictionary would pass as
        // complete.
        for (const auto& [key, held] : game->GetHasArchiveDic()) all = all && held;
        if (all) SubmitAchievementInNotEvent("");
    }
    Continue();
}

void EventController::SetEventFlg(const std::string& context) {
    // The flag is stored before the broadcast, so the objects that receive the message already
    // find it set. A root that is not in the present scene is passed over.
    if (GameData* game = events::Game()) game->SetEventFlg(context);
    platform::Engine& engine = GetEngine();
    for (const char* root : {"View", "FullImgCanvas"})
        if (platform::SceneObject* object = engine.Find(root)) engine.BroadcastMessage(*object, "SetTouchInFlg");
    Continue();
}

namespace {

// CHECK_FLG and CHECK_NOT_FLG: an "item_" key tests the holdings, else a "FLG_" key the flags.
bool FlagTestHolds(const EventController& controller, const std::string& key, const std::string& step) {
    const GameData* game = events::Game();
    // An empty step makes the test fail even when the flag is set, so the event goes on instead of
    // jumping nowhere.
    if (!game || step.empty()) return false;
    // "item_" is looked for anywhere in the key and decides first: "item_FLG_a" is tested as an
    // item only, and never falls through to the flags. A key with neither part fails the test.
    if (key.find("item_") != std::string::npos) {
        if (!game->GetItem(key)) return false;
        controller.GetLog().Info(log_marker::ITEM_HELD);
        return true;
    }
    return key.find("FLG_") != std::string::npos && game->GetEventFlg(key);
}

}  // namespace

void EventController::CheckFlg(const std::string& flg_name, const std::string& hasFlg_no) {
    if (!FlagTestHolds(*this, flg_name, hasFlg_no)) {
        Continue();
        return;
    }
    // Step o runs next; a target that is not a whole number stops the sequencer here.
    JumpTo(hasFlg_no);
}

// The same test as CHECK_FLG, not its opposite.
void EventController::CheckNotFlg(const std::string& flg_name, const std::string& hasFlg_no) {
    CheckFlg(flg_name, hasFlg_no);
}

// Compares with the item in the hand, not with all those owned. On a match the other event takes
// over from its step 1, else this one goes on.
void EventController::CheckUseItem(const std::string& item_name, const std::string& event_name) {
    const GameData* game = events::Game();
    if (game && game->HeldItem() == item_name) {
        JumpEvent(event_name, "1");
    } else {
        Continue();
    }
}

void EventController::JumpEvent(const std::string& event_name, const std::string& no) {
    // The event is switched first because JumpTo takes its step from the current event. A step
    // that is no whole number is logged, and the new event then stays selected without a step
    // having been started here.
    SetEvent(event_name, false);
    if (!JumpTo(no)) GetLog().Info(log_marker::NOT_A_WHOLE_NUMBER);
}

// Jumps in about one case out of five, when the draw from 0 to 1 falls below 0.2; otherwise the
// event goes on.
void EventController::RandumEvent(const std::string&, const std::string& event_no) {
    if (GetEngine().Rng().Range(0.0f, 1.0f) < 0.2f) {
        // JumpTo is tried only for plain digits, so a text such as "-1" never reaches it. If there
        // is no jump, both log lines are written and the event continues instead of stopping.
        if (event_args::AllDigits(event_no) && JumpTo(event_no)) return;
        GetLog().Info(log_marker::RANDUM_EVENT_STEP + event_no);
        GetLog().Error(log_marker::NOT_A_WHOLE_NUMBER);
    }
    Continue();
}

// Ends the event and clears up after it. The keywords name what is to be left out of the clean-up,
// so an empty argument clears everything. With "image,next" the picture and the back button stay,
// the rest is cleared and the next step runs.
void EventController::EndEvent(const std::string& not_delete) {
    const auto keywords = event_args::SplitComma(not_delete);
    GameData* game = events::Game();
    platform::Engine& engine = GetEngine();
    if (!HasKeyword(keywords, "prefab"))
        if (platform::SceneObject* canvas = FullImageObject())
            engine.BroadcastMessage(*canvas, "EndEventInDestoryPrefabOnly");
    // "image" keeps both the picture and the back button as they are, while "image_not_back" keeps
    // the picture but still removes the button.
    if (!HasKeyword(keywords, "image")) {
        SetBackBtnActive(false);
        if (!HasKeyword(keywords, "image_not_back")) SetFullImageEnabled(false);
    }
    HideMessage();
    HideItemPanel();
    if (game) {
        // Both switches are written on each call, whatever they were before: the keyword closes
        // touch or the UI, its absence opens it.
        if (HasKeyword(keywords, "touch")) {
            game->canTouch = false;
        } else {
            game->canTouch = true;
            GetLog().Info(log_marker::TOUCH_OPEN);
        }
        if (HasKeyword(keywords, "uitouch")) {
            game->canPushUI = false;
            GetLog().Info(log_marker::UI_TOUCH_CLOSED);
        } else {
            game->canPushUI = true;
        }
    }
    if (GameBar* bar = FindGameBar(engine)) bar->ChangeMapBtn(!HasKeyword(keywords, "map"));
    // Replaces the 3 that DisplayMessage may have left, as the message is hidden now.
    msg_sec = -1;
    if (!HasKeyword(keywords, "camera")) ResetCamera();
    // Last on purpose: the next step may show a message or move the camera, and clean-up done
    // after it would undo that.
    if (HasKeyword(keywords, "next")) {
        Continue();
    } else {
        // An empty key means that no event is current. It has to go last, as the event counts as
        // running until then.
        event_key.clear();
    }
}

// Ends the event but leaves the picture and the camera alone, for a picture the player closes with
// the back button. Its keywords are fewer than those of EndEvent, and "nottouch" exists only here.
void EventController::EndEventAndBackBtn(const std::string& not_delete, const std::string& event_name) {
    const auto keywords = event_args::SplitComma(not_delete);
    GameData* game = events::Game();
    platform::Engine& engine = GetEngine();
    if (!HasKeyword(keywords, "prefab"))
        if (platform::SceneObject* canvas = FullImageObject())
            engine.BroadcastMessage(*canvas, "EndEventInDestoryPrefabOnly");
    HideMessage();
    HideItemPanel();
    if (game && !HasKeyword(keywords, "touch")) game->canPushUI = true;
    if (HasKeyword(keywords, "nottouch")) {
        GetLog().Info(log_marker::NOT_TOUCH);
        if (game) game->canTouch = false;
    }
    if (GameBar* bar = FindGameBar(engine)) bar->ChangeMapBtn(!HasKeyword(keywords, "map"));
    msg_sec = -1;
    // The back button is offered only where there is a picture to leave. A field of view of 0
    // marks a flat view, whose picture is the background itself, so there touch is opened instead.
    if (IsFullImageShowing() && CurrentViewFov() != 0) {
        DisplayBackBtn();
    } else if (game) {
        game->canTouch = true;
    }
    // A named event wins over "next", and "next" over simply ending. The named one is selected
    // first and then started by Resume.
    if (!event_name.empty()) {
        SetEvent(event_name, false);
        Resume();
    } else if (HasKeyword(keywords, "next")) {
        Continue();
    } else {
        event_key.clear();
    }
}

void EventController::PushFullImageBackBtn() {
    // In a flat view the picture is the background itself: it and the camera stay.
    EndEvent(CurrentViewFov() != 0 ? "" : "camera,image_not_back");
}

// An empty option also closes the bar's popup; any word there, whichever it is, leaves the popup
// open.
void EventController::SetPushingUiButton(bool flg, const std::string& option) {
    if (GameData* game = events::Game()) game->canPushUI = flg;
    if (option.empty())
        if (GameBar* bar = FindGameBar(GetEngine())) bar->ClosePopup(false);
    Continue();
}

void EventController::UpdateUI(const std::string& key) {
    if (GameBar* bar = FindGameBar(GetEngine())) bar->UpdateUI(key);
    Continue();
}

void EventController::ImpossibleMap() {
    // Lasts until an event ends without the keyword "map", since both end commands switch the
    // button on again.
    if (GameBar* bar = FindGameBar(GetEngine())) bar->ChangeMapBtn(false);
    Continue();
}

void EventController::SetAchievement(const std::string& context) {
    if (GameData* game = events::Game()) game->SetAchievement(context);
    Continue();
}

// As a step this only moves the event on; the call to the platform's service is in
// SubmitAchievementInNotEvent.
void EventController::SubmitAchievement(const std::string&) { Continue(); }

// The same record as SetAchievement without the Continue, for callers that must not move the
// current event on.
void EventController::SetAchievementInNotEvent(const std::string& context) {
    if (GameData* game = events::Game()) game->SetAchievement(context);
}

void EventController::SubmitAchievementInNotEvent(const std::string& context) {
    // GET_ARCHIVE's two moments name no achievement: nothing to tell the platform.
    if (context.empty()) return;
    // Without an achievement service the call is dropped quietly.
    if (auto* service = GetEngine().GetService<platform::AchievementService>()) service->Submit(context);
}

void EventController::ReduceMagatama(const std::string& context) {
    const auto count = event_args::ParseWhole(context);
    // Text that is no whole number takes nothing away and holds the event here, while missing game
    // data lets it go on.
    if (!count) return;
    if (GameData* game = events::Game()) game->ReduceMagatama(*count);
    Continue();
}

// Compares the whole local date, year included, so on other days the step does nothing but
// continue. On the day itself this handler shows the popup and does not call Continue.
void EventController::SpecialEvent() {
    const platform::DateTime today = GetEngine().Time().LocalNow();
    if (today.year != 2016 || today.month != 5 || today.day != 21) {
        Continue();
        return;
    }
    GetLog().Info(log_marker::GIFT_DAY);
    // The gift comes after the popup, so a template that cannot be made gives nothing.
    if (!events::Spawn(*this, "SPECIAL_EVENT", SPECIAL_POP_PATH, FullImageObject(), "")) return;
    if (GameData* game = events::Game()) game->AddFreeMagatama(5);
}

// No step of an event: it has no row in the table below and does not continue anything.
void EventController::GetMagatama() {
    if (SoundController* sound = events::Sound()) sound->PlaySE("150", 0.3f);
    if (GameData* game = events::Game()) game->AddFreeMagatama(1);
}

// ---- the story family's table ----

namespace {

using events::Continuation;
using events::Names;
using events::rules::C;
using events::rules::NextOnly;
using events::rules::O;
using E = EventController;
using R = events::RowCheck;

void EndKeywords(R& r, bool backButtonForm) {
    // An empty argument is the plain full clean-up, so there is no word to judge.
    if (C(r).empty()) return;
    // A blank after a comma is enough for a finding: "image, next" yields " next", which is not
    // the keyword.
    for (const std::string& token : event_args::SplitComma(C(r)))
        if (!events::IsEndKeyword(token, backButtonForm))
            r.Warning("content", "\"" + token + "\" is not a keyword of " + r.Row().event_content +
                                     " (keywords are exact: no blanks)");
}

// CHECK_FLG and CHECK_NOT_FLG perform the same test.
void FlagCheckRule(R& r) {
    const std::string& key = C(r);
    if (key.find("item_") == std::string::npos && key.find("FLG_") == std::string::npos) {
        r.Warning("content", "\"" + key + "\" is neither an item (item_) nor a flag (FLG_) key: nothing is tested");
    } else {
        r.Reads("content", key);
    }
    // Either outcome is possible at run time, so both the following step and the target of the
    // jump are checked.
    r.Next(true);
    r.JumpTo("other", true, "the event stops here");
}

void EndEventRule(R& r) {
    EndKeywords(r, false);
    // A following step is asked for only with "next"; without it the event ends and this may be
    // its last row.
    if (HasKeyword(event_args::SplitComma(C(r)), "next")) r.Next(true);
}

void EndEventAndBackBtnRule(R& r) {
    EndKeywords(r, true);
    // Same order as the handler: with an event named, "next" is not looked at.
    if (!O(r).empty()) {
        r.Starts("other", O(r));
    } else if (HasKeyword(event_args::SplitComma(C(r)), "next")) {
        r.Next(true);
    }
}

// Continuation tells how the event leaves a step: Next for handlers that continue, Waits for those
// resumed later, Jumps for those that may go elsewhere, Ends for the two end commands. A row whose
// kind or rule no longer fits its handler would mislead the content check.
constexpr events::SequencerCommand STORY[] = {
    {define::EVE_CONTENT_MESSAGE, events::ContentAndOther<&E::DisplayMessage>, Continuation::Waits,
     [](R& r) {
         if (C(r).empty()) r.Warning("content", "MESSAGE shows the empty text");
         // With "not" the message may be the last thing the event does, so the following step is
         // allowed to be absent.
         r.Next(O(r) != "not");
     }},
    {define::EVE_CONTENT_FULL_IMAGE, events::ContentAndOther<&E::DisplayFullImage>, Continuation::Next,
     [](R& r) {
         // The sprite is in the first argument and its sheet in the second, whereas SET_SPRITE
         // packs both into the second.
         r.NeedsSprite("content", "other", {events::EventSheetPath(O(r))}, C(r));
         r.Next(true);
     }},
    {define::EVE_GET_ITEM, events::ContentArgument<&E::GetItem>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         r.Next(true);
     }},
    {define::EVE_DISPLAY_ITEM, events::ContentAndOther<&E::DisplayItem>, Continuation::Next,
     [](R& r) {
         // The panel's picture is named by the key itself.
         if (C(r).starts_with("archive")) {
             r.Needs("content", Names::Archive, C(r));
             r.NeedsSprite("content", "content", {events::ARCHIVE_SHEET, events::ARCHIVE_SHEET_2}, C(r));
         } else {
             r.Needs("content", Names::Item, C(r));
             r.NeedsSprite("content", "content", {events::ITEM_SHEET, events::ITEM_SHEET_2}, C(r));
         }
         r.Next(true);
     }},
    {define::EVE_END_EVENT, events::ContentArgument<&E::EndEvent>, Continuation::Ends, EndEventRule},
    {define::EVE_SET_FLG, events::ContentArgument<&E::SetEventFlg>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Flag, C(r));
         r.Sets(C(r));
         r.Next(true);
     }},
    {define::EVE_JUMP_EVENT, events::ContentAndOther<&E::JumpEvent>, Continuation::Jumps,
     [](R& r) { r.JumpsInto("content", "other"); }},
    {define::EVE_CHECK_NOT_FLG, events::ContentAndOther<&E::CheckNotFlg>, Continuation::Jumps, FlagCheckRule},
    {define::EVE_GET_ARCHIVE, events::ContentArgument<&E::GetArchieve>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Archive, C(r));
         r.Next(true);
     }},
    {define::EVE_EVENT_END_AND_BACKBTN, events::ContentAndOther<&E::EndEventAndBackBtn>, Continuation::Ends,
     EndEventAndBackBtnRule},
    {define::EVE_CHECK_USE_ITEM, events::ContentAndOther<&E::CheckUseItem>, Continuation::Jumps,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         // CheckUseItem enters the other event at step 1, so the rule asks for a start and not for
         // a step.
         r.Starts("other", O(r));
         r.Next(true);
     }},
    {define::EVE_CHECK_FULL_IMAGE, events::ContentAndOther<&E::CheckFullImage>, Continuation::Jumps,
     [](R& r) {
         r.Next(true);
         r.JumpTo("other", true, "the event stops here when it jumps");
     }},
    {define::EVE_CHECK_FLG, events::ContentAndOther<&E::CheckFlg>, Continuation::Jumps, FlagCheckRule},
    {define::EVE_UI_BUTTON_FALSE, events::FlagAndWord<&E::SetPushingUiButton, false>, Continuation::Next, NextOnly},
    {define::EVE_UI_BUTTON_TRUE, events::FlagAndWord<&E::SetPushingUiButton, true>, Continuation::Next, NextOnly},
    {define::EVE_NOT_FULL_IMAGE, events::NoArguments<&E::NotFullImage>, Continuation::Next, NextOnly},
    {define::EVE_DELETE_ITEM, events::ContentArgument<&E::DeleteItem>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Item, C(r));
         r.Next(true);
     }},
    {define::EVE_RANDUM_EVENT, events::ContentAndOther<&E::RandumEvent>, Continuation::Jumps,
     [](R& r) {
         r.Next(true);
         // The handler takes digits only, which is stricter than a whole number, so this is tested
         // before the target is resolved.
         if (!event_args::AllDigits(O(r))) {
             r.Error("other", "\"" + O(r) + "\" is not a step number (digits only): the jump never happens");
         } else {
             // The consequence is left empty because the text is known to be digits by now.
             r.JumpTo("other", true, "");
         }
     }},
    {define::EVE_UPDATE_UI, events::ContentArgument<&E::UpdateUI>, Continuation::Next, NextOnly},
    {define::EVE_IMPOSSIBLE_MAP, events::NoArguments<&E::ImpossibleMap>, Continuation::Next, NextOnly},
    {define::EVE_GET_ACHIEVEMENT, events::ContentArgument<&E::SetAchievement>, Continuation::Next,
     [](R& r) {
         r.Needs("content", Names::Achievement, C(r));
         r.Next(true);
     }},
    {define::EVE_REDUCE_MAGATAMA, events::ContentArgument<&E::ReduceMagatama>, Continuation::Next,
     [](R& r) {
         events::rules::WholeArgument(r, "content", C(r), "the event stops here");
         r.Next(true);
     }},
    {define::EVE_SUBMIT_ACHIEVEMENT, events::ContentArgument<&E::SubmitAchievement>, Continuation::Next, NextOnly},
    {define::EVE_SPECIAL_EVENT, events::NoArguments<&E::SpecialEvent>, Continuation::Next,
     [](R& r) {
         // The path is fixed in the code and not taken from the row; "content" only gives the
         // finding a column.
         r.Needs("content", Names::Template, SPECIAL_POP_PATH);
         r.Next(true);
     }},
    // The mini game's word: the story's sequencer stops at it.
    {define::EVE_SET_BACK_BTN_EVENT, nullptr, Continuation::Stops, nullptr},
};

}  // namespace

std::span<const events::SequencerCommand> events::StoryCommands() { return STORY; }

// Tells the content check which words mean something. The lists repeat the words that EndEvent and
// EndEventAndBackBtn test for, so a keyword added to a handler must be added here too, or rows
// using it get a warning.
bool events::IsEndKeyword(std::string_view word, bool backButtonForm) {
    static constexpr std::array<std::string_view, 8> END = {"prefab", "image", "image_not_back", "touch",
                                                            "uitouch", "map",   "camera",         "next"};
    static constexpr std::array<std::string_view, 4> BACK = {"prefab", "touch", "nottouch", "map"};
    if (backButtonForm)
        return word == "next" || std::find(BACK.begin(), BACK.end(), word) != BACK.end();
    return std::find(END.begin(), END.end(), word) != END.end();
}
