/*
 * Carries out the actions that event templates trigger by timer, button or animation, most of them
 * aimed at the story's sequencer. The subclass supplies that sequencer through Sequencer(); when
 * it is null, a hook does only its local part, such as counting or removing the template. Resuming
 * calls SetEventNo, in some hooks only if GameData lacks a named flag, item or archive, while
 * jumping selects another event by key and starts it. Hooks that do both talk to the sequencer
 * first and remove their template last. The small components at the end each do one such job on
 * their own.
 */
#include "events/touch/EventTemplates.h"

#include "events/EventArgs.h"
#include "events/EventController.h"
#include "events/LogMarkers.h"
#include "events/ResourcePaths.h"
#include "events/ViewCamera.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Renderers.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace log_marker = events::log_marker;

// ---- EventTemplateHooks ----

void EventTemplateHooks::Start() {
    // autoDestorySet wins: autoDestoryOnlySet is read only when the first is 0. With both at 0 no
    // timer is started and the template stays until something else removes it.
    if (autoDestorySet != 0) {
        Invoke(
            [this] {
                // The names are tested when the delay ends, not at Start, and a flag name goes
                // before an item name. With neither, the template disappears without resuming the
                // event.
                if (!nextEvent_nothingFlg.empty())
                    EndEventInDestoryPrefabFlgCheck();
                else if (!nextEvent_nothingItem.empty())
                    EndEventInDestoryPrefabItemCheck();
                else
                    EndEventInDestoryPrefabOnly();
            },
            autoDestorySet);
    } else if (autoDestoryOnlySet != 0) {
        Invoke([this] { EndEventInDestoryPrefabOnly(); }, autoDestoryOnlySet);
    }
}

void EventTemplateHooks::Resume() {
    if (EventController* sequencer = Sequencer()) sequencer->SetEventNo();
}

void EventTemplateHooks::DestroySelf() {
    GetEngine().Destroy(Object());
}

void EventTemplateHooks::Jump(const std::string& event_key) {
    // An empty key does nothing, so DestroyUseItemChanging can pass an unset use_item_event and
    // still go on to remove the template.
    if (event_key.empty()) return;
    if (EventController* sequencer = Sequencer()) {
        sequencer->SetEvent(event_key, false);
        sequencer->StartEvent();
    }
}

bool EventTemplateHooks::ResumeUnlessFlg() {
    // The event goes on only while the flag is not set; a set flag leaves it where it is. Without
    // GameData the flag counts as not set, so the event resumes. The item and archive versions
    // follow the same rule.
    if (GameData::instance && GameData::instance->GetEventFlg(nextEvent_nothingFlg)) return false;
    GetLog().Info(log_marker::NO_FLAG_GOES_ON);
    Resume();
    return true;
}

bool EventTemplateHooks::ResumeUnlessItem() {
    if (GameData::instance && GameData::instance->GetItem(nextEvent_nothingItem)) return false;
    GetLog().Info(log_marker::NO_ITEM_GOES_ON);
    Resume();
    return true;
}

bool EventTemplateHooks::ResumeUnlessArchive() {
    if (GameData::instance && GameData::instance->GetArchive(nextEvent_nothingArchive)) return false;
    GetLog().Info(log_marker::NO_ARCHIVE_GOES_ON);
    Resume();
    return true;
}

void EventTemplateHooks::EndEventInDestoryPrefabFlgCheck() {
    // The result is ignored on purpose of the next call: the template goes either way, and the
    // flag decides only whether the event resumes.
    ResumeUnlessFlg();
    DestroySelf();
}

void EventTemplateHooks::EndEventInDestoryPrefabItemCheck() {
    ResumeUnlessItem();
    DestroySelf();
}

void EventTemplateHooks::EndEventInDestoryPrefabArchiveCheck() {
    ResumeUnlessArchive();
    DestroySelf();
}

void EventTemplateHooks::EndEventInDestoryPrefabAndNextEvent() {
    Resume();
    DestroySelf();
}

void EventTemplateHooks::EndEventInDestoryPrefabOnly() {
    DestroySelf();
}

void EventTemplateHooks::EndEventInDestoryPrefabAndDisplayBackBtn() {
    if (EventController* sequencer = Sequencer()) sequencer->DisplayBackBtn();
    DestroySelf();
}

void EventTemplateHooks::EndEventNextEvent() {
    // The first name that is filled in is the only one tested: with both a flag and an item named,
    // the item is not looked at. With no name at all the event resumes unconditionally. Unlike the
    // EndEventInDestory hooks, this one leaves the template in place.
    if (!nextEvent_nothingFlg.empty())
        ResumeUnlessFlg();
    else if (!nextEvent_nothingItem.empty())
        ResumeUnlessItem();
    else if (!nextEvent_nothingArchive.empty())
        ResumeUnlessArchive();
    else
        Resume();
}

void EventTemplateHooks::EndEventInDestoryAndEventJump(const std::string& event_key) {
    // The check is made here because overrides of JumpBeforeDestroy are promised a key that is not
    // empty. The event starts before the template is removed.
    if (!event_key.empty()) JumpBeforeDestroy(event_key);
    DestroySelf();
}

void EventTemplateHooks::EndEventAndEventJump(const std::string& event_key) {
    Jump(event_key);
}

void EventTemplateHooks::MultiTapAndEventJump(const std::string& event_key) {
    ++touch_count;
    // The tap is counted first and the comparison is strict. With event_happen_touch_count at 2,
    // taps one and two only count and the third jumps; at the default 0 the first tap jumps. The
    // count is not reset here, so later taps jump again.
    if (touch_count > event_happen_touch_count) Jump(event_key);
}

void EventTemplateHooks::DestroyUseItemChanging() {
    if (!isItemPrefab) return;
    GetLog().Info(log_marker::USE_ITEM_CHANGING);
    Jump(use_item_event);
    DestroySelf();
}

void EventTemplateHooks::Chenge360View(const std::string& texture_name) {
    platform::SceneObject* sphereObject = GetEngine().Find("View/Sphere");
    auto* sphere = sphereObject ? sphereObject->GetComponent<platform::PanoramaSphere>() : nullptr;
    if (!sphere) {
        GetLog().Error(Object().Path() + ": Chenge360View: no \"View/Sphere\" with a PanoramaSphere");
        return;
    }
    sphere->SetTexture(events::BackgroundPath(texture_name));
}

void EventTemplateHooks::ChengeImage(const std::string& texture_name) {
    // Split as the event table's lists are: the first piece names the sheet, the second the sprite.
    const std::vector<std::string> parts = event_args::SplitComma(texture_name);
    // Two pieces are required and any beyond them are ignored: "a,b,c" takes sprite b from sheet
    // a.
    if (parts.size() < 2) {
        GetLog().Error(Object().Path() + ": ChengeImage: \"" + texture_name + "\" is not atlas,sprite");
        return;
    }
    auto* image = Object().GetComponentInChildren<platform::Image>();
    if (!image) {
        GetLog().Error(Object().Path() + ": ChengeImage: the template has no Image");
        return;
    }
    const std::string sheet = events::EventSheetPath(parts[0]);
    if (!image->SetSprite(sheet, parts[1]))
        GetLog().Warning(Object().Path() + ": ChengeImage: no sprite \"" + parts[1] + "\" in " + sheet);
}

void EventTemplateHooks::ShakeCamera(float sec) {
    // Three times the amplitude of CAMERA_SHAKE.
    view_camera::Shake(GetEngine(), GetEngine().Find("FullImgCanvas"), 1.5, sec);
}

void EventTemplateHooks::VibrateEvent(float) {}

void EventTemplateHooks::PlaySE(const std::string& se_name) {
    if (SoundController::instance) SoundController::instance->PlaySEWithVolume(se_name, 1.0f);
}

void EventTemplateHooks::PossibleTouch() {
    if (GameData::instance) GameData::instance->canTouch = true;
}

void EventTemplateHooks::NotPossibleUITouch() {
    // While this is false, MessageScript::NotActiveMessage ignores its button and the message box
    // stays up.
    if (GameData::instance) GameData::instance->canPushUI = false;
}

void EventTemplateHooks::ClearCubeInMagatama() {}
void EventTemplateHooks::ClearBlockPuzzleInMagatama() {}

EventController* EventPrefabScript::Sequencer() { return RoomSequencer(GetEngine(), Object().Name()); }

// ---- small template components ----

void EventNextScript::Start() {
    // The template is not removed here, so it stays on screen while the sequencer moves on.
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) sequencer->SetEventNo();
}

void UnDisplayMessage::Start() {
    if (platform::SceneObject* message = GetEngine().Find("Canvas/Message")) message->SetActive(false);
}

void MessageScript::NotActiveMessage() {
    // Unlike UnDisplayMessage, which hides the box unconditionally, the button needs GameData and
    // its canPushUI; without either the box stays.
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    if (platform::SceneObject* message = GetEngine().Find("Canvas/Message")) message->SetActive(false);
}

void DestoryObject::Start() {
    if (time != 0) Invoke([this] { Destory(); }, time);
}

void DestoryObject::Destory() {
    GetEngine().Destroy(Object());
}
