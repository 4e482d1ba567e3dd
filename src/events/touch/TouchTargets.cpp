/*
 * Turns taps on named scene objects into events. An object's name is its key everywhere: to its
 * definition and flags in GameData, to the sequencer it belongs to, and to the event it starts.
 * Enabling a view hooks its tap recogniser, then lets the scene list and the flags switch its hit
 * part. A tap handled by TouchEvent passes several gates before the sequencer gets SetEvent and
 * then StartEvent, while the other Touch methods are shorter ways in with fewer checks. Without a
 * GameData instance no tap has any effect.
 */
#include "events/touch/TouchTargets.h"

#include <algorithm>

#include "events/EventController.h"
#include "events/LogMarkers.h"
#include "platform/Engine.h"
#include "platform/input/TapGesture.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Physics.h"
#include "state/GameData.h"

namespace log_marker = events::log_marker;

namespace {

constexpr const char* GRAPHIC_CAST_CHILD = "GraphicCast";

// Searching backwards from position 0 can match only at index 0, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Null stands for both a missing child and a child without the component, so callers test one
// pointer.
platform::GraphicCast* GraphicCastChild(const platform::SceneObject& object) {
    platform::SceneObject* child = object.FindChild(GRAPHIC_CAST_CHILD);
    return child ? child->GetComponent<platform::GraphicCast>() : nullptr;
}

// The scene-key list of a definition restricts the target only when its first entry is not empty.
bool InSceneList(const std::vector<std::string>* scenes, const std::string& scene, bool& restricted) {
    // A null list, an empty list and a list such as {"", "A"} all let every scene pass. The flag
    // has to be written before the return line reads it.
    restricted = scenes && !scenes->empty() && !scenes->front().empty();
    return !restricted || std::find(scenes->begin(), scenes->end(), scene) != scenes->end();
}

}  // namespace

// ---- EventView ----

void EventView::OnEnable() {
    // The tap is hooked whatever the checks below decide; they switch the hit part, not the
    // handler.
    AttachTap();
    // Flags are read only when the scene fits: SetTouchInFlg may switch the hit part on and would
    // undo the scene's refusal.
    if (SetTouchInScene()) SetTouchInFlg();
    if (canTouchSec != 0) Invoke([this] { NotTouchSet(); }, canTouchSec);
}

void EventView::OnDestroy() {
    DetachTap();
}

void EventView::AttachTap() {
    // A handler id of 0 or more means already hooked, so enabling again does not register a second
    // handler and run TouchEvent twice per tap.
    if (tapHandler_ >= 0 || tapRetired_) return;
    if (auto* tap = GetComponent<platform::TapGesture>())
        tapHandler_ =
            tap->AddTapHandler([this](const platform::PointerEvent&) { TouchEvent(); }, GetHandle());
}

// May be called twice: a pickup detaches in TouchEvent and again in OnDestroy, where the -1 makes
// it do nothing.
void EventView::DetachTap() {
    if (tapHandler_ < 0) return;
    if (auto* tap = GetComponent<platform::TapGesture>()) tap->RemoveTapHandler(tapHandler_);
    tapHandler_ = -1;
}

EventView::HitPart EventView::FindHitPart() const {
    if (GetComponent<platform::BoxCollider>()) return HitPart::Collider;
    if (GraphicCastChild(Object())) return HitPart::GraphicCast;
    if (GetComponent<platform::Button>()) return HitPart::Button;
    return HitPart::None;
}

// The pointers below need no null test, because FindHitPart has just found the same component.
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
            // Both switches move together, so enabling here fully reverses what
            // DisableCastOrButton does to a button.
            button->SetInteractable(enabled);
            button->SetEnabled(enabled);
            break;
        }
        case HitPart::None:
            break;
    }
}

void EventView::DisableLogged(const std::string& graphicCastLog) {
    if (FindHitPart() == HitPart::GraphicCast) GetLog().Info(graphicCastLog);
    SetHitEnabled(false);
}

// Without game data, or with an unrestricted definition, the answer is true and the hit part stays
// as it was. Only a list that names the current scene switches it on.
bool EventView::SetTouchInScene() {
    GameData* gd = GameData::instance;
    if (!gd) return true;
    const std::string& name = Object().Name();
    bool restricted = false;
    if (InSceneList(gd->GetEventScene(name), gd->SceneString(), restricted)) {
        if (restricted) SetHitEnabled(true);
        return true;
    }
    DisableLogged(name + "=========");
    return false;
}

void EventView::SetTouchInFlg() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    const std::string& name = Object().Name();
    std::string nothing = gd->GetStartEventNotFlg(name);
    if (!nothing.empty()) {
        if (gd->GetEventFlg(nothing))
            DisableLogged(log_marker::SWITCHED_OFF);
        else
            SetHitEnabled(true);
    }
    // The required flag is looked at second, so when a definition names both flags its result is
    // the one that stays.
    std::string limit = gd->GetStartEventFlg(name);
    if (!limit.empty()) {
        if (gd->GetEventFlg(limit))
            SetHitEnabled(true);
        else
            DisableLogged(name + log_marker::SWITCHED_OFF);
    }
}

void EventView::StartOwnEvent(bool touch) {
    // No sequencer for the name means no event, so callers need not check first. SetEvent chooses
    // the event that StartEvent then runs.
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(Object().Name(), touch);
        sequencer->StartEvent();
    }
}

// The tap count is the last gate, so a tap refused by any earlier one is not counted.
void EventView::TouchEvent() {
    GameData* gd = GameData::instance;
    if (!gd || !gd->canPushUI || !gd->canTouch) return;
    const std::string name = Object().Name();
    EventController* sequencer = RoomSequencer(GetEngine(), name);
    if (!sequencer || sequencer->IsFullImageShowing()) return;
    std::string nothing = gd->GetStartEventNotFlg(name);
    if (!nothing.empty()) {
        // The text of the key decides which store is asked: items, flags, both if it holds both
        // marks, or neither, in which case it blocks nothing here.
        if (nothing.find("item_") != std::string::npos && gd->GetItem(nothing)) return;
        if (nothing.find("FLG_") != std::string::npos && gd->GetEventFlg(nothing)) return;
    }
    bool restricted = false;
    if (!InSceneList(gd->GetEventScene(name), gd->SceneString(), restricted)) return;
    int needed = gd->GetEventTouchCount(name);
    if (needed != 0) {
        // With 3 taps needed, the first two return at 1 and 2 and the third goes on. The count is
        // not set back here, so later taps pass this gate too.
        ++touch_count;
        if (touch_count < needed) return;
    }
    GetLog().Info(log_marker::TAPPED + name);
    // An ordinary target keeps its handler and can start its event again on a later tap.
    if (!StartsWith(name, MAGATAMA_PREFIX)) {
        StartOwnEvent(false);
        return;
    }
    // A pickup fires once; its flag keeps it from coming back only if the definition names it.
    DetachTap();
    // Detaching leaves the id at -1, which AttachTap reads as not yet hooked; this mark stops the
    // next OnEnable from hooking the pickup again.
    tapRetired_ = true;
    platform::Engine& engine = GetEngine();
    if (platform::SceneObject* effect = engine.Instantiate("Prefab/GET_MAGATAMA_3D", nullptr, false).Get())
        effect->GetTransform().SetWorldPosition(Object().GetTransform().WorldPosition());
    // Set before the event starts, so whatever the start looks up already finds the pickup taken.
    gd->SetEventFlg(name);
    StartOwnEvent(true);
}

void EventView::TouchEventInEventScene() {
    // This method and the next three ask for canPushUI alone, so they still work while canTouch is
    // false.
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    if (auto* cast = GraphicCastChild(Object())) {
        GetLog().Info(log_marker::SWITCHED_OFF);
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
    // Destroying comes last, because StartOwnEvent still reads the object's name and engine.
    GetEngine().Destroy(Object());
}

void EventView::TouchEventInEventSceneAtTouchOK() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    StartOwnEvent(false);
}

void EventView::TouchEventCanMulti() {
    if (!GameData::instance || !GameData::instance->canPushUI) return;
    // StartOwnEvent cannot be used here, since it would follow SetEvent with StartEvent for every
    // name.
    EventController* sequencer = RoomSequencer(GetEngine(), Object().Name());
    if (!sequencer) return;
    sequencer->SetEvent(Object().Name(), false);
    // A "TEXT_" key is shown by SetEvent alone.
    if (!StartsWith(Object().Name(), "TEXT_")) sequencer->StartEvent();
}

void EventView::TouchMagatama() {
    GameData* gd = GameData::instance;
    const std::string name = Object().Name();
    // The flag is both guard and record: it is set further down, so a second call stops here.
    if (!gd || gd->GetEventFlg(name)) return;
    DisableCastOrButton();
    GetEngine().Instantiate("Prefab/GET_MAGATAMA", &Object());
    gd->SetEventFlg(name);
    StartOwnEvent(false);
}

void EventView::NotTouchSet() {
    DisableCastOrButton();
}

void EventView::DisableCastOrButton() {
    // A cast child takes precedence, and a button beside it is then left as it is.
    if (auto* cast = GraphicCastChild(Object())) {
        cast->SetEnabled(false);
    } else if (auto* button = GetComponent<platform::Button>()) {
        button->SetInteractable(false);
        button->SetEnabled(false);
    }
}

// ---- ChildScript ----

void ChildScript::SetTouchInScene() {
    // The answer is stored, so this has to run before the object comes into view and again after a
    // scene change; until then nothing is counted.
    isScene = GameData::instance && GameData::instance->SceneString() == "SCENE_EXAMINATION_ROOM_BIN";
}

void ChildScript::OnBecameVisible() {
    if (!isScene) return;
    // Fires on exactly the third showing. A further call before the object is gone makes the count
    // 4 and is ignored.
    if (++display_count != 3) return;
    if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Name())) {
        sequencer->SetEvent(Object().Name(), true);
        sequencer->StartEvent();
    }
    // The object goes even when no sequencer was found.
    GetEngine().Destroy(Object());
}

bool SetAtlasSprite::SetSprite(platform::SceneObject* obj, const std::string& atlasName,
                               const std::string& spriteName, bool isNativeSize) {
    // The log is reached through the object, so a null one can only be refused silently.
    if (!obj) return false;
    platform::Engine& engine = obj->GetEngine();
    const platform::SpriteSheet* sheet = engine.Resources().GetSpriteSheet(atlasName);
    if (!sheet) {
        engine.GetLog().Error(log_marker::NO_ATLAS + atlasName);
        return false;
    }
    auto* image = obj->GetComponent<platform::Image>();
    if (!image) {
        engine.GetLog().Error(obj->Path() + ": SetAtlasSprite: no Image on the object");
        return false;
    }
    // Resizing depends on the sprite being found; an unknown name keeps the old size and still
    // returns true.
    if (image->SetSprite(*sheet, spriteName) && isNativeSize) image->SetNativeSize();
    return true;
}
