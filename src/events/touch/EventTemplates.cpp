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

// ---- EventPrefabScript ----

void EventPrefabScript::Start() {
    if (autoDestorySet != 0) {
        Invoke(
            [this] {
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

void EventPrefabScript::Resume() {
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) sequencer->SetEventNo();
}

void EventPrefabScript::DestroySelf() {
    GetEngine().Destroy(Object());
}

void EventPrefabScript::Jump(const std::string& event_key) {
    if (event_key.empty()) return;
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(event_key, false);
        sequencer->StartEvent();
    }
}

bool EventPrefabScript::ResumeUnlessFlg() {
    if (GameData::instance && GameData::instance->GetEventFlg(nextEvent_nothingFlg)) return false;
    GetLog().Info(log_marker::NO_FLAG_GOES_ON);
    Resume();
    return true;
}

bool EventPrefabScript::ResumeUnlessItem() {
    if (GameData::instance && GameData::instance->GetItem(nextEvent_nothingItem)) return false;
    GetLog().Info(log_marker::NO_ITEM_GOES_ON);
    Resume();
    return true;
}

bool EventPrefabScript::ResumeUnlessArchive() {
    if (GameData::instance && GameData::instance->GetArchive(nextEvent_nothingArchive)) return false;
    GetLog().Info(log_marker::NO_ARCHIVE_GOES_ON);
    Resume();
    return true;
}

void EventPrefabScript::EndEventInDestoryPrefabFlgCheck() {
    ResumeUnlessFlg();
    DestroySelf();
}

void EventPrefabScript::EndEventInDestoryPrefabItemCheck() {
    ResumeUnlessItem();
    DestroySelf();
}

void EventPrefabScript::EndEventInDestoryPrefabArchiveCheck() {
    ResumeUnlessArchive();
    DestroySelf();
}

void EventPrefabScript::EndEventInDestoryPrefabAndNextEvent() {
    Resume();
    DestroySelf();
}

void EventPrefabScript::EndEventInDestoryPrefabOnly() {
    DestroySelf();
}

void EventPrefabScript::EndEventInDestoryPrefabAndDisplayBackBtn() {
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) sequencer->DisplayBackBtn();
    DestroySelf();
}

void EventPrefabScript::EndEventNextEvent() {
    if (!nextEvent_nothingFlg.empty())
        ResumeUnlessFlg();
    else if (!nextEvent_nothingItem.empty())
        ResumeUnlessItem();
    else if (!nextEvent_nothingArchive.empty())
        ResumeUnlessArchive();
    else
        Resume();
}

void EventPrefabScript::EndEventInDestoryAndEventJump(const std::string& event_key) {
    Jump(event_key);
    DestroySelf();
}

void EventPrefabScript::EndEventAndEventJump(const std::string& event_key) {
    Jump(event_key);
}

void EventPrefabScript::MultiTapAndEventJump(const std::string& event_key) {
    ++touch_count;
    if (touch_count > event_happen_touch_count) Jump(event_key);
}

void EventPrefabScript::DestroyUseItemChanging() {
    if (!isItemPrefab) return;
    GetLog().Info(log_marker::USE_ITEM_CHANGING);
    Jump(use_item_event);
    DestroySelf();
}

void EventPrefabScript::Chenge360View(const std::string& texture_name) {
    platform::SceneObject* sphereObject = GetEngine().Find("View/Sphere");
    auto* sphere = sphereObject ? sphereObject->GetComponent<platform::PanoramaSphere>() : nullptr;
    if (!sphere) {
        GetLog().Error(Object().Path() + ": Chenge360View: no \"View/Sphere\" with a PanoramaSphere");
        return;
    }
    sphere->SetTexture(events::BackgroundPath(texture_name));
}

void EventPrefabScript::ChengeImage(const std::string& texture_name) {
    // Split as the event table's lists are: the first piece names the sheet, the second the sprite.
    const std::vector<std::string> parts = event_args::SplitComma(texture_name);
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

void EventPrefabScript::ShakeCamera(float sec) {
    // Three times the amplitude of CAMERA_SHAKE.
    view_camera::Shake(GetEngine(), GetEngine().Find("FullImgCanvas"), 1.5, sec);
}

void EventPrefabScript::VibrateEvent(float) {}

void EventPrefabScript::PlaySE(const std::string& se_name) {
    if (SoundController::instance) SoundController::instance->PlaySEWithVolume(se_name, 1.0f);
}

void EventPrefabScript::PossibleTouch() {
    if (GameData::instance) GameData::instance->canTouch = true;
}

void EventPrefabScript::NotPossibleUITouch() {
    if (GameData::instance) GameData::instance->canPushUI = false;
}

void EventPrefabScript::ClearCubeInMagatama() {}
void EventPrefabScript::ClearBlockPuzzleInMagatama() {}

// ---- small template components ----

void EventNextScript::Start() {
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) sequencer->SetEventNo();
}

void UnDisplayMessage::Start() {
    if (platform::SceneObject* message = GetEngine().Find("Canvas/Message")) message->SetActive(false);
}

void MessageScript::NotActiveMessage() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    if (platform::SceneObject* message = GetEngine().Find("Canvas/Message")) message->SetActive(false);
}

void DestoryObject::Start() {
    if (time != 0) Invoke([this] { Destory(); }, time);
}

void DestoryObject::Destory() {
    GetEngine().Destroy(Object());
}
