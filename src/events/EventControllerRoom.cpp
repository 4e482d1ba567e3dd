// The room operations of the sequencer: the room set-up of a view, the two scene-key commands, the
// Lobby tutorial, the random occurrences and the return from the background.
#include <array>
#include <string_view>

#include "events/AdvertRecovery.h"
#include "events/CommandRules.h"
#include "events/Define.h"
#include "events/EventCommon.h"
#include "events/EventController.h"
#include "events/GameBar.h"
#include "events/LogMarkers.h"
#include "events/SequencerCommands.h"
#include "platform/Engine.h"
#include "platform/widgets/Text.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace log_marker = events::log_marker;

namespace {

using events::IsCutscenePlace;

// Without a bar no popup can be open, so the answer is false and the callers go on.
bool IsPopupOpen(platform::Engine& engine) {
    GameBar* bar = FindGameBar(engine);
    return bar && bar->isOpenUI();
}

// A template placed at the world origin as a scene root, renamed; null when it does not load.
platform::SceneObject* SpawnAtOrigin(platform::Engine& engine, std::string_view path,
                                     std::string_view name = {}) {
    platform::SceneObject* object = engine.Instantiate(path, nullptr, false, name).Get();
    if (object) {
        // Position and rotation are overwritten, so the placement stored in the template has no
        // effect; glm takes w first, which makes (1, 0, 0, 0) the identity rotation.
        object->GetTransform().SetWorldPosition(glm::vec3(0.0f));
        object->GetTransform().SetWorldRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return object;
}

void ShowRoomName(platform::Engine& engine, const std::string& roomName) {
    platform::SceneObject* canvas = engine.Find("Canvas");
    if (!canvas) {
        engine.GetLog().Error("room set-up: no \"Canvas\" for Prefab/RoomName");
        return;
    }
    platform::SceneObject* title = engine.Instantiate("Prefab/RoomName", canvas).Get();
    if (!title) return;
    // Drawn behind the rest of the UI.
    title->SetAsFirstSibling();
    if (auto* text = title->GetComponentInChildren<platform::TextLabel>(true))
        text->SetText(roomName);
    else
        engine.GetLog().Error("Prefab/RoomName: no text to show the room name \"" + roomName + "\"");
}

// A view without a row or without a bgm_name stops the environmental sound, so the one of the view
// before does not run on.
void SetViewSound(const SceneData::Param* row) {
    SoundController* sound = SoundController::instance;
    if (!sound) return;
    if (row && !row->bgm_name.empty()) {
        sound->PlayEnvironmentalBGM(row->bgm_name, row->bgm_vol);
    } else {
        sound->StopEnvironmentalBGM();
        sound->ResetEnvironmentalBGM();
    }
}

}  // namespace

// Needs GameData for the scene key. A missing row is only logged: place is then empty, so no room
// name, flashlight, entry event or tutorial follows, and the environmental sound stops.
void EventController::SetScnene() {
    platform::Engine& engine = GetEngine();
    GameData* gd = GameData::instance;
    if (!gd) {
        GetLog().Error("room set-up: no GameData");
        return;
    }
    const std::string scene = gd->SceneString();
    const SceneData::Param* row = gd->scene_dic.Find(scene);
    if (!row) GetLog().Error(log_marker::ROOM_WITHOUT_ROW + scene + "; the room stays empty");
    GameBar* bar = FindGameBar(engine);

    if (scene != "SCENE_MORTUARY_DOOR") SpawnAtOrigin(engine, "Prefab/TAP_OBJECT");
    if (!gd->GetEventFlg("FLG_STAFF_ROOM_MAP") && bar) bar->UndisplayMapButton();
    if (row && !row->IsFlat()) GetLog().Info(log_marker::PANORAMA_VIEW);
    // May start the held item's use event for this place, before the gates below.
    if (bar) bar->RefreshHeldItemAndStartUseEvent();

    // Both gates start closed and open again only for places that are not cutscenes, so a cutscene
    // view takes neither room taps nor UI pushes.
    gd->canTouch = false;
    gd->canPushUI = false;
    const std::string place = row ? row->prefab_pass : std::string();
    if (IsCutscenePlace(place)) {
        if (bar) bar->NotActive();
    } else {
        if (bar) bar->DisplayHeader();
        if (row) ShowRoomName(engine, row->room_name);
        gd->canTouch = true;
        gd->canPushUI = true;
    }

    if ((place == "WC" || place == "StaffRoom") && scene != "SCENE_STAFF_ROOM_DOOR") {
        if (platform::SceneObject* canvas = FullImageObject())
            engine.Instantiate("Prefab/FLASH_LIGHT", canvas, true, "FLASH_LIGHT");
        else
            GetLog().Error("room set-up: EventController.FullImage is not set: no Prefab/FLASH_LIGHT");
    }
    SetViewSound(row);

    // Started after the bar, gates and sound are set, because StartEvent may run many steps before
    // it returns. Passing false closes the room taps that were opened above, unless the key begins
    // with TEXT_.
    if (row && !row->event_key.empty()) {
        GetLog().Info(log_marker::ENTRY_EVENT + row->event_key);
        SetEvent(row->event_key, false);
        StartEvent();
    }
    // The tutorial teaches dragging to look around, which a flat picture does not do.
    if (place == "Lobby" && !gd->GetEventFlg("FLG_GET_STAFFROOM_KEY") && row && !row->IsFlat())
        Invoke([this] { DisplayTutorila1(); }, 1.0);
}

// Changes the saved key without loading the scene again, so the event goes on with its next step.
// The key is stored before the broadcast, so a receiver that reads it gets the new one.
void EventController::ChangeSceneOnly(const std::string& context) {
    if (GameData::instance) GameData::instance->SetSceneString(context);
    platform::Engine& engine = GetEngine();
    if (platform::SceneObject* view = engine.Find("View")) engine.BroadcastMessage(*view, "SetTouchInScene");
    Continue();
}

void EventController::LoadScene(const std::string& context) { events::LoadView(GetEngine(), context); }

// The key has to be saved before the load, because SetScnene reads it from GameData to build the
// new room. LoadScene does not call Continue: the running event stops here, and the new view's
// entry event takes over if its row names one.
void events::LoadView(platform::Engine& engine, const std::string& sceneKey) {
    engine.Timers().Clear();
    if (GameData::instance) GameData::instance->SetSceneString(sceneKey);
    GlobalObject::LoadLevelWithString(engine, "test", "game");
}

void EventController::DisplayTutorila1() {
    platform::Engine& engine = GetEngine();
    platform::SceneObject* canvas = engine.Find("Canvas");
    if (!canvas) {
        GetLog().Error("DisplayTutorila1: no \"Canvas\" for Prefab/Common/Tutrial1");
        return;
    }
    engine.Instantiate("Prefab/Common/Tutrial1", canvas);
}

// Closes both gates, but tests only canPushUI, whereas StartCommonEvent also asks for open room
// taps. A refused occurrence is dropped, not delayed: Update has already disarmed event_sec, so
// nothing is tried again until RandomEvent.
void EventController::StartBlindfold() {
    GameData* gd = GameData::instance;
    platform::Engine& engine = GetEngine();
    if (!gd || !gd->canPushUI || IsPopupOpen(engine)) return;
    gd->canTouch = false;
    gd->canPushUI = false;
    HideMessage();
    SpawnAtOrigin(engine, "Prefab/BLINDFOLD", "BLINDFOLD");
}

void EventController::StartCommonEvent() {
    GameData* gd = GameData::instance;
    platform::Engine& engine = GetEngine();
    if (!gd || !gd->canPushUI || !gd->canTouch || IsPopupOpen(engine)) return;
    gd->canTouch = false;
    gd->canPushUI = false;
    HideMessage();
    SpawnAtOrigin(engine, "Prefab/MAIL", "MAIL");
}

// Going to the background only halts the recovery timer. Coming back first lets the timer
// calculate, whatever happens next, and then may place an orb.
void EventController::OnApplicationPause(bool pauseStatus) {
    platform::Engine& engine = GetEngine();
    platform::SceneObject* gameDataObject = engine.Find("GameData");
    AdvertRecovery* timer = gameDataObject ? gameDataObject->GetComponent<AdvertRecovery>() : nullptr;
    if (pauseStatus) {
        if (timer) timer->SetCalculate(false);
        return;
    }
    if (timer) timer->CalculateRocoveryTime();
    // At most one orb exists at a time. The search relies on the name "ORB" given at the end of
    // this method, which is the same for both templates.
    if (engine.Find("ORB")) return;
    GameData* gd = GameData::instance;
    if (!gd) return;
    // The mark is used up by one return: with isAds set this return brings no orb, and the next
    // one can.
    if (gd->isAds) {
        gd->isAds = false;
        return;
    }
    // Cutscene places and an open popup get no orb; a scene key without a row does not prevent
    // one.
    const SceneData::Param* row = gd->scene_dic.Find(gd->SceneString());
    if ((row && IsCutscenePlace(row->prefab_pass)) || IsPopupOpen(engine)) return;
    // Red 5 times in 11, white 6 times in 11.
    int draw = engine.Rng().Range(0, 11);
    SpawnAtOrigin(engine, draw < 5 ? "Prefab/ORB_RED" : "Prefab/ORB_WHITE", "ORB");
}

// ---- the room family's table ----

namespace {

using events::Continuation;
using E = EventController;
using R = events::RowCheck;

// The Continuation of an entry has to agree with its handler: ChangeSceneOnly ends in Continue and
// is listed as Next, LoadScene does not and is listed as Stops. Change both together.
constexpr events::SequencerCommand ROOM[] = {
    {define::EVE_CHANGE_SCENE, events::ContentArgument<&E::ChangeSceneOnly>, Continuation::Next,
     [](R& r) {
         r.Needs("content", events::Names::Scene, events::rules::C(r));
         r.Next(true);
     }},
    {define::EVE_LOAD_SCENE, events::ContentArgument<&E::LoadScene>, Continuation::Stops,
     [](R& r) { r.Needs("content", events::Names::Scene, events::rules::C(r)); }},
    // The random occurrence is the timer's, not a row's: the sequencer stops at this word.
    {define::EVE_RANDUM_OCCUR, nullptr, Continuation::Stops, nullptr},
};

}  // namespace

// The span points at an array that lives as long as the program, so the combined table can keep
// referring to it.
std::span<const events::SequencerCommand> events::RoomCommands() { return ROOM; }
