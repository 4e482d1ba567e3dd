/*
 * Turns taps and template callbacks into events for the room's sequencer. An EventView uses its
 * object's name as the event key: it opens or closes its hit area from the scene list and flags,
 * checks the rules again on a tap, then calls SetEvent followed by StartEvent. EventPrefabScript
 * works from the other side, letting a spawned template resume the waiting sequence, jump to
 * another event or remove itself. GameData holds the shared switches canTouch and canPushUI, which
 * many of these handlers test first. The small components at the end cover single effects such as
 * hiding the message.
 */
#include "events/touch/TouchTargets.h"

#include <algorithm>

#include "events/EventArgs.h"
#include "events/EventController.h"
#include "events/ViewSetup.h"
#include "platform/Engine.h"
#include "platform/input/TapGesture.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace {

constexpr const char* GRAPHIC_CAST_CHILD = "GraphicCast";

bool StartsWith(const std::string& text, std::string_view prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of a long name
    // is not scanned.
    return text.rfind(prefix, 0) == 0;
}

platform::GraphicCast* GraphicCastChild(const platform::SceneObject& object) {
    platform::SceneObject* child = object.FindChild(GRAPHIC_CAST_CHILD);
    return child ? child->GetComponent<platform::GraphicCast>() : nullptr;
}

// The scene-key list of a definition restricts the target only when its first entry is not empty.
bool InSceneList(const std::vector<std::string>* scenes, const std::string& scene, bool& restricted) {
    // A null list, an empty list and a list with an empty first entry all mean that every scene is
    // allowed. `restricted` tells the caller which kind of yes it got.
    restricted = scenes && !scenes->empty() && !scenes->front().empty();
    return !restricted || std::find(scenes->begin(), scenes->end(), scene) != scenes->end();
}

}  // namespace

// Looked up anew on each call, so no pointer to a sequencer is kept between uses. Callers must
// handle null; the error is already logged by then.
EventController* RoomSequencer(platform::Engine& engine, const std::string& caller) {
    platform::SceneObject* manager = engine.Find("Manager");
    EventController* sequencer = manager ? manager->GetComponent<EventController>() : nullptr;
    if (!sequencer) engine.GetLog().Error(caller + ": no active \"Manager\" with an EventController");
    return sequencer;
}

// ---- EventView ----

void EventView::OnEnable() {
    AttachTap();
    // The scene decides first. Flags are read only for a target allowed in this scene, since
    // SetTouchInFlg could otherwise switch its hit area back on.
    if (SetTouchInScene()) SetTouchInFlg();
    // A nonzero canTouchSec makes the target available for that many seconds only.
    if (canTouchSec != 0) Invoke([this] { NotTouchSet(); }, canTouchSec);
}

void EventView::OnDestroy() {
    DetachTap();
}

void EventView::AttachTap() {
    // OnEnable can run more than once, and a second handler would start the event twice per tap. A
    // retired pickup is not attached again.
    if (tapHandler_ >= 0 || tapRetired_) return;
    if (auto* tap = GetComponent<platform::TapGesture>())
        tapHandler_ =
            tap->AddTapHandler([this](const platform::PointerEvent&) { TouchEvent(); }, GetHandle());
}

void EventView::DetachTap() {
    if (tapHandler_ < 0) return;
    if (auto* tap = GetComponent<platform::TapGesture>()) tap->RemoveTapHandler(tapHandler_);
    tapHandler_ = -1;
}

// The order decides when an object has several parts: a collider wins over the cast child, and
// that over a button. Only the winner is switched by SetHitEnabled.
EventView::HitPart EventView::FindHitPart() const {
    if (GetComponent<platform::BoxCollider>()) return HitPart::Collider;
    if (GraphicCastChild(Object())) return HitPart::GraphicCast;
    if (GetComponent<platform::Button>()) return HitPart::Button;
    return HitPart::None;
}

void EventView::SetHitEnabled(bool enabled) {
    switch (FindHitPart()) {
        case HitPart::Collider:
            GetComponent<platform::BoxCollider>()->SetEnabled(enabled);
            break;
        case HitPart::GraphicCast:
            GraphicCastChild(Object())->SetEnabled(enabled);
            break;
        case HitPart::Button: {
            auto* button = GetComponent<platform::Button>();
            // Both properties are changed together, so closing and reopening restore the same
            // state.
            button->SetInteractable(enabled);
            button->SetEnabled(enabled);
            break;
        }
        case HitPart::None:
            break;
    }
}

// The text is logged only for a cast child; the other kinds are switched off silently.
void EventView::DisableLogged(const std::string& graphicCastLog) {
    if (FindHitPart() == HitPart::GraphicCast) GetLog().Info(graphicCastLog);
    SetHitEnabled(false);
}

bool EventView::SetTouchInScene() {
    GameData* gd = GameData::instance;
    if (!gd) return true;
    const std::string& name = Object().Name();
    bool restricted = false;
    if (InSceneList(gd->GetEventScene(name), gd->SceneString(), restricted)) {
        // The hit area is switched on only if a list names this scene. An unrestricted target
        // keeps whatever state its content gave it.
        if (restricted) SetHitEnabled(true);
        return true;
    }
    DisableLogged(name + "=========");
    return false;
}

// Handles two independent conditions: a flag that closes the target and a flag that opens it. If
// both are named, the second block has the last word on the hit area. A target with neither is
// left unchanged. The scene list is not read here, which is one reason TouchEvent checks it again.
void EventView::SetTouchInFlg() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    const std::string& name = Object().Name();
    std::string nothing = gd->GetStartEventNotFlg(name);
    if (!nothing.empty()) {
        if (gd->GetEventFlg(nothing))
            DisableLogged("关闭");
        else
            SetHitEnabled(true);
    }
    std::string limit = gd->GetStartEventFlg(name);
    if (!limit.empty()) {
        if (gd->GetEventFlg(limit))
            SetHitEnabled(true);
        else
            DisableLogged(name + "关闭");
    }
}

void EventView::StartOwnEvent(bool touch) {
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(Object().Name(), touch);
        sequencer->StartEvent();
    }
}

// The hit area may be out of date, so the closing condition and the scene list are tested again at
// the moment of the tap. Taps are also ignored while a full picture covers the room.
void EventView::TouchEvent() {
    GameData* gd = GameData::instance;
    if (!gd || !gd->canPushUI || !gd->canTouch) return;
    const std::string name = Object().Name();
    EventController* sequencer = RoomSequencer(GetEngine(), name);
    if (!sequencer || sequencer->IsFullImageShowing()) return;
    std::string nothing = gd->GetStartEventNotFlg(name);
    if (!nothing.empty()) {
        // The closing condition may name an item as well as a flag. SetTouchInFlg looks only at
        // flags, so an item held is caught here.
        if (nothing.find("item_") != std::string::npos && gd->GetItem(nothing)) return;
        if (nothing.find("FLG_") != std::string::npos && gd->GetEventFlg(nothing)) return;
    }
    bool restricted = false;
    if (!InSceneList(gd->GetEventScene(name), gd->SceneString(), restricted)) return;
    int needed = gd->GetEventTouchCount(name);
    // With a required count of 3, taps 1 and 2 only raise the counter and tap 3 starts the event.
    // The counter is not reset, so tap 4 starts it again at once. Zero means no counting.
    if (needed != 0) {
        ++touch_count;
        if (touch_count < needed) return;
    }
    GetLog().Info("EVENT:" + name);
    if (!StartsWith(name, MAGATAMA_PREFIX)) {
        StartOwnEvent(false);
        return;
    }
    // A pickup fires once; its flag keeps it from coming back only if the definition names it.
    DetachTap();
    tapRetired_ = true;
    platform::Engine& engine = GetEngine();
    // Created without a parent and then moved to the pickup's world position, so the effect does
    // not depend on the pickup staying alive.
    if (platform::SceneObject* effect = engine.Instantiate("Prefab/GET_MAGATAMA_3D", nullptr, false).Get())
        effect->GetTransform().SetWorldPosition(Object().GetTransform().WorldPosition());
    // Set before the event starts, so that its first steps already see the flag.
    gd->SetEventFlg(name);
    StartOwnEvent(true);
}

// For targets used while an event is on screen: canTouch and the full-picture check are left out,
// and only canPushUI can refuse. The target is disabled before its event starts, so it cannot be
// pressed twice.
void EventView::TouchEventInEventScene() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    if (auto* cast = GraphicCastChild(Object())) {
        GetLog().Info("关闭");
        cast->SetEnabled(false);
    } else {
        if (auto* button = GetComponent<platform::Button>()) button->SetEnabled(false);
        if (auto* image = GetComponent<platform::Image>()) image->SetEnabled(false);
    }
    StartOwnEvent(false);
}

void EventView::TouchEventAndDestoryInEventScene() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    StartOwnEvent(false);
    // Destroyed last because StartOwnEvent still reads the object's name.
    GetEngine().Destroy(Object());
}

void EventView::TouchEventInEventSceneAtTouchOK() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    StartOwnEvent(false);
}

// Leaves the target enabled, so it can be pressed again and again.
void EventView::TouchEventCanMulti() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    EventController* sequencer = RoomSequencer(GetEngine(), Object().Name());
    if (!sequencer) return;
    sequencer->SetEvent(Object().Name(), false);
    // A "TEXT_" key is shown by SetEvent alone.
    if (!StartsWith(Object().Name(), "TEXT_")) sequencer->StartEvent();
}

void EventView::TouchMagatama() {
    GameData* gd = GameData::instance;
    const std::string name = Object().Name();
    // The flag limits the pickup to one grant, even if the target is shown again later.
    if (!gd || gd->GetEventFlg(name)) return;
    DisableCastOrButton();
    GetEngine().Instantiate("Prefab/GET_MAGATAMA", &Object());
    gd->SetEventFlg(name);
    StartOwnEvent(false);
}

void EventView::NotTouchSet() {
    DisableCastOrButton();
}

// Unlike SetHitEnabled, this leaves a collider alone and touches only the cast child or, failing
// that, the button.
void EventView::DisableCastOrButton() {
    if (auto* cast = GraphicCastChild(Object())) {
        cast->SetEnabled(false);
    } else if (auto* button = GetComponent<platform::Button>()) {
        button->SetInteractable(false);
        button->SetEnabled(false);
    }
}

// ---- ChildScript ----

void ChildScript::SetTouchInScene() {
    isScene = GameData::instance && GameData::instance->SceneString() == "SCENE_EXAMINATION_ROOM_BIN";
}

void ChildScript::OnBecameVisible() {
    if (!isScene) return;
    // The first and second appearance only count; the third starts the event and removes the
    // object. Appearances before isScene is set are not counted.
    if (++display_count != 3) return;
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(Object().Name(), true);
        sequencer->StartEvent();
    }
    GetEngine().Destroy(Object());
}

// ---- EventPrefabScript ----

void EventPrefabScript::Start() {
    // autoDestorySet wins if both delays are set. Which check runs is decided when the timer
    // fires, not here, so names filled in meanwhile still count. The archive name plays no part in
    // the timed removal.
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

// Hands control back to the sequence that spawned this template, without choosing a step.
void EventPrefabScript::Resume() {
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) sequencer->SetEventNo();
}

void EventPrefabScript::DestroySelf() {
    GetEngine().Destroy(Object());
}

void EventPrefabScript::Jump(const std::string& event_key) {
    // An empty key means no jump, so the methods that also destroy the object can be used without
    // a target event.
    if (event_key.empty()) return;
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(event_key, false);
        sequencer->StartEvent();
    }
}

bool EventPrefabScript::ResumeUnlessFlg() {
    // Moves on only while the flag is not set. With the flag set nothing is resumed, and without
    // game data it counts as unset. The item and archive versions follow the same rule.
    if (GameData::instance && GameData::instance->GetEventFlg(nextEvent_nothingFlg)) return false;
    GetLog().Info("フラグないから次進むよー");
    Resume();
    return true;
}

bool EventPrefabScript::ResumeUnlessItem() {
    if (GameData::instance && GameData::instance->GetItem(nextEvent_nothingItem)) return false;
    GetLog().Info("アイテムフラグないから次進むよー");
    Resume();
    return true;
}

bool EventPrefabScript::ResumeUnlessArchive() {
    if (GameData::instance && GameData::instance->GetArchive(nextEvent_nothingArchive)) return false;
    GetLog().Info("アーカイブフラグないから次進むよー");
    Resume();
    return true;
}

// The object goes away whether or not the sequence was resumed. Resuming comes first because it
// still uses the object's name.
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
    // Only the first name filled in is tested, in the order flag, item, archive; with none the
    // sequence always moves on. The object stays, unlike in the methods that end with DestroySelf.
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
    // The count must be exceeded: with event_happen_touch_count 2, taps 1 and 2 do nothing and tap
    // 3 jumps. Each later tap jumps again, since the counter is not reset.
    if (touch_count > event_happen_touch_count) Jump(event_key);
}

// Templates not marked as item templates ignore the call. With an empty use_item_event the
// template is just removed.
void EventPrefabScript::DestroyUseItemChanging() {
    if (!isItemPrefab) return;
    GetLog().Info("DestroyUseItemChanging");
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
    sphere->SetTexture(ViewSetup::BACKGROUND_PATH + texture_name);
}

void EventPrefabScript::ChengeImage(const std::string& texture_name) {
    // Split as the event table's lists are: the first piece names the sheet, the second the sprite.
    const std::vector<std::string> parts = event_args::SplitComma(texture_name);
    // "hall,door" gives sheet "Event/hall" and sprite "door". Pieces after the second are ignored.
    if (parts.size() < 2) {
        GetLog().Error(Object().Path() + ": ChengeImage: \"" + texture_name + "\" is not atlas,sprite");
        return;
    }
    auto* image = Object().GetComponentInChildren<platform::Image>();
    if (!image) {
        GetLog().Error(Object().Path() + ": ChengeImage: the template has no Image");
        return;
    }
    const std::string sheet = "Event/" + parts[0];
    if (!image->SetSprite(sheet, parts[1]))
        GetLog().Warning(Object().Path() + ": ChengeImage: no sprite \"" + parts[1] + "\" in " + sheet);
}

void EventPrefabScript::ShakeCamera(float sec) {
    platform::Engine& engine = GetEngine();
    // Two separate shakes: the canvas components respond to the message with their own settings,
    // while `sec` sets the length of the camera tween only.
    if (platform::SceneObject* canvas = engine.Find("FullImgCanvas"))
        engine.BroadcastMessage(*canvas, "Shake");
    if (platform::SceneObject* camera = engine.Find("CameraObject/Main Camera"))
        platform::Tween::ShakePosition(*camera,
                                       platform::TweenArgs().Set("x", 1.5).Set("y", 1.5).Set("time", sec));
}

void EventPrefabScript::VibrateEvent(float) {}

void EventPrefabScript::PlaySE(const std::string& se_name) {
    if (SoundController::instance) SoundController::instance->PlaySEWithVolume(se_name, 1.0f);
}

void EventPrefabScript::PossibleTouch() {
    if (GameData::instance) GameData::instance->canTouch = true;
}

void EventPrefabScript::NotPossibleUITouch() {
    // Also blocks the EventView handlers that test canPushUI, until something such as EndEvent
    // without "uitouch" switches it back on.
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
    // The same hiding as UnDisplayMessage does, but on request and only while UI input is allowed.
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    if (platform::SceneObject* message = GetEngine().Find("Canvas/Message")) message->SetActive(false);
}

void DestoryObject::Start() {
    if (time != 0) Invoke([this] { Destory(); }, time);
}

void DestoryObject::Destory() {
    GetEngine().Destroy(Object());
}

void IsRendered::OnWillRenderObject(platform::Camera& camera) {
    // Only a camera tagged "Red" sets the mark; other cameras drawing the object neither set nor
    // clear it. It is cleared when the object becomes invisible.
    if (camera.Tag() == "Red") isSolve = true;
}

void IsRendered::OnBecameInvisible() {
    isSolve = false;
}

bool SetAtlasSprite::SetSprite(platform::SceneObject* obj, const std::string& atlasName,
                               const std::string& spriteName, bool isNativeSize) {
    if (!obj) return false;
    platform::Engine& engine = obj->GetEngine();
    const platform::SpriteSheet* sheet = engine.Resources().GetSpriteSheet(atlasName);
    if (!sheet) {
        engine.GetLog().Error("Atlas nothig:" + atlasName);
        return false;
    }
    auto* image = obj->GetComponent<platform::Image>();
    if (!image) {
        engine.GetLog().Error(obj->Path() + ": SetAtlasSprite: no Image on the object");
        return false;
    }
    // The size follows the sprite only if the sprite was found. True means that the sheet and the
    // Image exist, so a missing sprite still returns true.
    if (image->SetSprite(*sheet, spriteName) && isNativeSize) image->SetNativeSize();
    return true;
}
