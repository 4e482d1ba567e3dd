/*
 * Turns taps, button presses and frame time into calls on the mini game's controller and changes
 * to GameData. The components hold no pointers to each other: the controller, the clock and the
 * button bar are looked up at each use, and a failed lookup is logged. A touch target hands its
 * object's name to the controller as an event key, while the map writes the next view into
 * GameData and loads the scene again. GameData carries the two input locks, canPushUI and
 * canTouch, and the play time that the clock and the result screen show. Map and exit popups stop
 * the clock, and closing them through the bar starts it again.
 */
#include "minigame/MiniGameScreens.h"

#include <cmath>
#include <cstdio>

#include "events/EventController.h"
#include "minigame/MiniGameManager.h"
#include "platform/Engine.h"
#include "platform/host/DataFolder.h"
#include "platform/host/SharePlugin.h"
#include "platform/render/JpegWriter.h"
#include "platform/input/TapGesture.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "publisher/JsonDataManager.h"
#include "share/SharePictures.h"
#include "share/ShareTexts.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace {

constexpr const char* CLOCK_PATH = "Canvas/Base/Text";
constexpr const char* BAR_PATH = "Canvas";
// Time between closing a popup and giving canTouch back, during which TouchEvent still refuses
// taps.
constexpr double UNLOCK_SECONDS = 0.1;

GameData* Game() { return GameData::GetInstance(); }

// Volume is fixed at full. Without a sound controller the effect is skipped with a warning that
// carries the object's path, so callers need no check of their own.
void PlayEffect(const platform::Component& who, const std::string& se_name) {
    if (SoundController* sound = SoundController::GetInstance())
        sound->PlaySEWithVolume(se_name, 1.0f);
    else
        who.GetLog().Warning(who.Object().Path() + ": no SoundController for effect " + se_name);
}

// Returns null both when the object is missing and when it lacks the component; the one error
// message covers both cases and begins with the caller's name.
template <class T>
T* FindOn(platform::Engine& engine, const char* path, const char* type, const std::string& caller) {
    platform::SceneObject* object = engine.Find(path);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) engine.GetLog().Error(caller + ": no active \"" + path + "\" with a " + type);
    return component;
}

// Whole seconds split in minutes and the seconds left; a negative clock counts as 0.
std::pair<long, long> MinutesAndSeconds(float seconds) {
    // The comparison also sends NaN to 0, so the conversions to long below don't meet it.
    const double t = seconds > 0 ? static_cast<double>(seconds) : 0.0;
    // For 125.7 seconds, floor(125 / 60) gives 2 minutes and the remainder 5.7 is cut to 5, which
    // ClockText shows as 02:05.
    const long minutes = static_cast<long>(std::floor(std::floor(t) / 60.0));
    const long rest = static_cast<long>(t - 60.0 * static_cast<double>(minutes));
    return {minutes, rest};
}

// Does nothing for a null object or for one without a Button.
void SetInteractable(platform::SceneObject* object, bool interactable) {
    if (!object) return;
    if (auto* button = object->GetComponent<platform::Button>()) button->SetInteractable(interactable);
}

// The object's name is the event key. StartEvent runs only when SetEvent accepts that key, so a
// refused key starts nothing here.
void StartEventOf(platform::Component& who, const std::string& caller) {
    if (MiniGameManager* manager = FindMiniGameManager(who.GetEngine())) {
        if (manager->SetEvent(who.Object().Name())) manager->StartEvent();
    } else {
        who.GetLog().Error(caller + ": no active \"Manager\" with a MiniGameManager");
    }
}

}  // namespace

// ---- shared ----

MiniGameTimerManager* minigame::Clock(platform::Engine& engine, const std::string& caller) {
    return FindOn<MiniGameTimerManager>(engine, CLOCK_PATH, "MiniGameTimerManager", caller);
}

MiniGameUIManager* minigame::Bar(platform::Engine& engine, const std::string& caller) {
    return FindOn<MiniGameUIManager>(engine, BAR_PATH, "MiniGameUIManager", caller);
}

void minigame::SetClockStopped(platform::Engine& engine, bool stopped, const std::string& caller) {
    if (MiniGameTimerManager* clock = Clock(engine, caller)) clock->isStop = stopped;
}

// The width of two is a minimum, not a limit: 6000 seconds gives 100:00.
std::string minigame::ClockText(float seconds) {
    const auto [m, s] = MinutesAndSeconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", m, s);
    return text;
}

// Only the seconds are padded, so 125 seconds gives 2分05秒.
std::string minigame::ResultText(float seconds) {
    const auto [m, s] = MinutesAndSeconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%ld分%02ld秒", m, s);
    return text;
}

// ---- MiniGameTouchObjectScript ----

void MiniGameTouchObjectScript::OnEnable() {
    // OnEnable can run again after the object was switched off, and the handler stays registered
    // until OnDestroy. Without this guard each further enabling would add a handler, and one tap
    // would start the event several times.
    if (tapHandler_ >= 0) return;
    if (auto* tap = GetComponent<platform::TapGesture>())
        tapHandler_ = tap->AddTapHandler([this](const platform::PointerEvent&) { TouchEvent(); }, GetHandle());
}

void MiniGameTouchObjectScript::OnDestroy() {
    if (tapHandler_ < 0) return;
    if (auto* tap = GetComponent<platform::TapGesture>()) tap->RemoveTapHandler(tapHandler_);
    // Back to -1, the mark for "no handler", so a second call would return at once.
    tapHandler_ = -1;
}

// The strictest of the touch entries: it needs both locks open and no full-screen picture showing,
// so a tap can't start a view's event underneath that picture.
void MiniGameTouchObjectScript::TouchEvent() {
    const GameData* game = Game();
    if (!game || !game->canPushUI || !game->canTouch) return;
    if (platform::SceneObject* picture = GetEngine().Find("FullImgCanvas/Image"))
        if (auto* image = picture->GetComponent<platform::Image>(); image && image->IsActiveAndEnabled()) return;
    StartEventOf(*this, Object().Path());
}

// Looks at canPushUI alone, so it still works while canTouch is false or a full-screen picture is
// up.
void MiniGameTouchObjectScript::OnTouchEventCanMulti() {
    const GameData* game = Game();
    if (!game || !game->canPushUI) return;
    StartEventOf(*this, Object().Path());
}

// The event is started first because its key is read from this object, which goes away together
// with the parent. The parent is removed even if the event did not start.
void MiniGameTouchObjectScript::OnTouchEventAndDestroy() {
    const GameData* game = Game();
    if (!game || !game->canPushUI) return;
    StartEventOf(*this, Object().Path());
    if (platform::SceneObject* parent = Object().Parent()) GetEngine().Destroy(*parent);
}

// Checks neither input lock. The parent is removed even when no controller was found, so the
// pick-up disappears in either case.
void MiniGameTouchObjectScript::OnGetKey() {
    if (MiniGameManager* manager = FindMiniGameManager(GetEngine())) {
        if (keyPlaceNo != 0)
            manager->GetKeyOfPlace(keyPlaceNo);
        else
            manager->GetKey();
    } else {
        GetLog().Error(Object().Path() + ": no active \"Manager\" with a MiniGameManager");
    }
    if (platform::SceneObject* parent = Object().Parent()) GetEngine().Destroy(*parent);
}

// ---- MiniGameEventNextScript ----

void MiniGameEventNextScript::Start() {
    if (MiniGameManager* manager = FindMiniGameManager(GetEngine()))
        manager->AdvanceEvent();
    else
        GetLog().Error(Object().Path() + ": no active \"Manager\" with a MiniGameManager");
}

// ---- MiniGameEventPrefabScript ----

EventController* MiniGameEventPrefabScript::Sequencer() {
    platform::SceneObject* manager = GetEngine().Find("Manager");
    return manager ? manager->GetComponent<EventController>() : nullptr;
}

// Only an accepted key starts an event; a missing controller is logged together with the key that
// was lost.
void MiniGameEventPrefabScript::JumpBeforeDestroy(const std::string& event_key) {
    if (MiniGameManager* manager = FindMiniGameManager(GetEngine())) {
        if (manager->SetEvent(event_key)) manager->StartEvent();
    } else {
        GetLog().Error(Object().Path() + ": no active \"Manager\" with a MiniGameManager for " + event_key);
    }
}

// The clock has to be started here because this removes the template directly and doesn't pass
// through the bar's ClosePopup.
void MiniGameEventPrefabScript::OnEndTutorial() {
    minigame::SetClockStopped(GetEngine(), false, Object().Path());
    DestroySelf();
}

void MiniGameEventPrefabScript::DestroyPrefab() { DestroySelf(); }

// ---- MiniGameTimerManager ----

void MiniGameTimerManager::Start() { Show(); }

void MiniGameTimerManager::Update() {
    GameData* game = Game();
    if (!game) return;
    // Time adds up only while the clock runs and the run is unfinished. The text is still
    // refreshed below in both cases, so a stopped clock keeps showing the current play time.
    if (!isStop && !game->miniGame.finished) game->miniGame.AddTime(GetEngine().Time().FrameTime());
    Show();
}

void MiniGameTimerManager::Show() {
    const GameData* game = Game();
    if (auto* text = GetComponent<platform::Text>()) text->SetText(minigame::ClockText(game ? game->playTime : 0.0f));
}

// ---- MiniGameUIManager ----

void MiniGameUIManager::Start() { SetKeyImg(); }

// Slots fill from the left by the number of scalpels found, not by place: if only places 2 and 5
// are found, Key1 and Key2 light up. Images are only switched on here, never off.
void MiniGameUIManager::SetKeyImg() {
    const GameData* game = Game();
    if (!game) return;
    int lit = 0;
    for (const auto& [no, found] : game->keyPlaceDic) {
        if (!found) continue;
        ++lit;
        const std::string slot = "Base/Key" + std::to_string(lit);
        platform::SceneObject* object = Object().FindChild(slot);
        auto* image = object ? object->GetComponent<platform::Image>() : nullptr;
        if (!image) {
            // The missing slot has already been counted, so later scalpels keep their own slot
            // numbers.
            GetLog().Error(Object().Path() + ": no scalpel slot \"" + slot + "\" with an Image");
            continue;
        }
        image->SetEnabled(true);
    }
}

// More than a query: once canPushUI allows it, canTouch is cleared even if the answer is false
// because a popup is already open. A caller that gets false must therefore see to it that touch is
// given back, as Open does through ClosePopup.
bool MiniGameUIManager::CheckCreateHeaderPopup() {
    GameData* game = Game();
    if (!game || !game->canPushUI) return false;
    game->canTouch = false;
    return !OpenPopup.Get();
}

bool MiniGameUIManager::Open(const char* path) {
    // Pressing a bar button while a popup is open closes that popup and opens nothing, so the same
    // button works as a toggle. ClosePopup also gives back the canTouch that the check may have
    // taken.
    if (!CheckCreateHeaderPopup()) {
        ClosePopup();
        return false;
    }
    if (GameData* game = Game()) game->canTouch = false;
    OpenPopup = GetEngine().Instantiate(path, &Object(), true);
    // A failed instantiation must undo the touch lock as well, or the view would stay dead to taps
    // with no popup to close.
    if (!OpenPopup.Get()) {
        GetLog().Error(Object().Path() + ": no popup template " + path);
        ClosePopup();
        return false;
    }
    return true;
}

void MiniGameUIManager::OnMap() { Open(MAP_POPUP); }

void MiniGameUIManager::OnExit() {
    // The clock is stopped after Open and only on success, since the failure path inside Open
    // starts it again. The map needs no such line here because MiniGameMapScript stops the clock
    // in its own Start.
    if (Open(EXIT_POPUP)) minigame::SetClockStopped(GetEngine(), true, Object().Path());
}

void MiniGameUIManager::ClosePopup() {
    if (platform::SceneObject* popup = OpenPopup.Get()) GetEngine().Destroy(*popup);
    // Cleared at once so that CheckCreateHeaderPopup no longer counts the closing popup as open.
    OpenPopup = {};
    minigame::SetClockStopped(GetEngine(), false, Object().Path());
    // Runs later, so GameData is fetched again inside the callback instead of being kept from now.
    Invoke(
        [] {
            if (GameData* game = Game()) game->canTouch = true;
        },
        UNLOCK_SECONDS);
}

void MiniGameUIManager::PlaySE(const std::string& se_name) { PlayEffect(*this, se_name); }

// ---- MiniGameMapScript ----

void MiniGameMapScript::Start() {
    GameData* game = Game();
    if (!game) return;
    const std::string floor = game->GetMGameNowMapFloor();
    CreateFloor(floor);
    // A floor name other than these three leaves the number at its previous value.
    now_floor_num = floor == "F1" ? F1 : floor == "F2" ? F2 : floor == "B1" ? B1 : now_floor_num;
    minigame::SetClockStopped(GetEngine(), true, Object().Path());
}

// The inverse of the mapping in Start. The result is part of both the template path and the
// plate's object name; a number outside the three floors gives an empty string.
std::string MiniGameMapScript::GetFloorString() const {
    if (now_floor_num == B1) return "B1";
    if (now_floor_num == F1) return "F1";
    if (now_floor_num == F2) return "F2";
    return {};
}

void MiniGameMapScript::CreateFloor(const std::string& floor) {
    // The plate gets this exact name because FlipFloor finds the old plate by it.
    const std::string name = PLATE_PREFIX + floor;
    platform::SceneObject* plate = GetEngine().Instantiate(PLATE_PATH + floor, &Object(), true, name).Get();
    const GameData* game = Game();
    if (!plate || !game) return;
    const std::string place = game->GetMGameNowPlaceKey();
    if (platform::SceneObject* own = plate->FindChild(place)) {
        SetInteractable(own, false);  // no move to where the player is
    } else if (floor == GetFloorString() || GetFloorString().empty()) {
        // The player's own floor should have the place; its other buttons stay pressable.
        GetLog().Warning(Object().Path() + ": the plate " + name + " has no button \"" + place +
                         "\" for the current place; every button stays pressable");
    }
}

// The old plate must be removed before the number changes, since its name is built from the
// current floor. Floors wrap around: from F2 (2), a step of 1 gives 3, which becomes B1 (0); from
// B1, a step of -1 gives F2. This relies on B1 being the lowest number and F2 the highest.
void MiniGameMapScript::FlipFloor(int step) {
    if (platform::SceneObject* plate = Object().FindChild(PLATE_PREFIX + GetFloorString())) GetEngine().Destroy(*plate);
    now_floor_num += step;
    if (now_floor_num > F2) now_floor_num = B1;
    if (now_floor_num < B1) now_floor_num = F2;
    CreateFloor(GetFloorString());
}

void MiniGameMapScript::PushPrevButton() { FlipFloor(-1); }
void MiniGameMapScript::PushNextButton() { FlipFloor(1); }

void MiniGameMapScript::MovePlace(const std::string& place_name) {
    GameData* game = Game();
    if (!game) return;
    const platform::OrderedMap<int, std::string> views = game->GetMGamePlaceSceneArray(place_name);
    // A place without views leaves everything as it was: no sound, no fade and no load.
    if (views.Empty()) return;
    // The first view in the map's order is the entry to the place. It is stored before the load
    // because the reloaded scene gets its view from GameData.
    game->SetMGameSceneString(views.begin()->second);
    PlaySE(TRAVEL_SE);
    platform::Engine& engine = GetEngine();
    engine.Instantiate("Prefab/BLACK_IN", nullptr, true, "BLACK_IN");
    // Not owned by the popup: the move goes on whatever closes it.
    engine.After(FADE_SECONDS, [&engine] { GlobalObject::LoadLevelWithString(engine, "MiniGame", ""); }, {},
                 "MiniGameMapScript.MovePlace");
}

// Goes straight to one named view, without the fade and the half-second wait of MovePlace.
void MiniGameMapScript::MoveScene(const std::string& scene_name) {
    GameData* game = Game();
    if (!game) return;
    PlaySE(TRAVEL_SE);
    game->SetMGameSceneString(scene_name);
    GlobalObject::LoadLevelWithString(GetEngine(), "MiniGame", "");
}

void MiniGameMapScript::CloseMapPopup() {
    if (MiniGameUIManager* bar = minigame::Bar(GetEngine(), Object().Path())) bar->ClosePopup();
}

void MiniGameMapScript::PlaySE(const std::string& se_name) { PlayEffect(*this, se_name); }

// ---- KeyEffectScript ----

float KeyEffectScript::EffectX(int no) {
    switch (no) {
        case 1: return -0.14f;
        case 2: return 0.06f;
        case 3: return 0.3f;
        default: return 0.0f;
    }
}

void KeyEffectScript::DisplayEffect(int no) {
    platform::Engine& engine = GetEngine();
    if (!Effect01.IsSet()) {
        GetLog().Error(Object().Path() + ": KeyEffectScript has no Effect01 template");
    } else if (platform::SceneObject* effect = engine.Instantiate(Effect01.path, nullptr, false).Get()) {
        effect->GetTransform().SetWorldPosition({EffectX(no), 2.6f, 5.0f});
        effect->GetTransform().SetWorldRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The delayed removal keeps a handle, not the pointer, because the effect may already be
        // gone when the time is up.
        platform::Handle<platform::SceneObject> handle = effect->GetHandle();
        engine.After(LIFE_SECONDS, [&engine, handle] {
            if (platform::SceneObject* o = handle.Get()) engine.Destroy(*o);
        });
    }
    // Played even when the template is missing or could not be instantiated.
    PlayEffect(*this, SE);
}

// ---- MiniGameEndScript ----

void MiniGameEndScript::Start() {
    if (SoundController* sound = SoundController::GetInstance()) sound->PlayBGMWithVolume("120", 1.0f);
    const GameData* game = Game();
    // Kept in a member because the share texts use the same string later.
    time = minigame::ResultText(game ? game->playTime : 0.0f);
    if (platform::SceneObject* child = Object().FindChild("Time"))
        if (auto* text = child->GetComponent<platform::Text>()) text->SetText(time);
    msgDic.Clear();
    for (int key = 0; key < LINES; ++key) {
        const std::string textKey = LINE_KEY_PREFIX + std::to_string(key);
        const std::string* line = publisher::FindText(textKey);
        if (!line) GetLog().Error(Object().Path() + ": no closing line " + textKey + " in the texts (group 1)");
        // A missing text still gets an empty entry, so every key from 0 to LINES - 1 exists and
        // the lookup of the drawn line below can be dereferenced without a check.
        msgDic.Insert(key, line ? *line : std::string());
    }
    // The upper bound is exclusive, so the draw gives 0 to 11.
    const int drawn = GetEngine().Rng().Range(0, LINES);
    if (platform::SceneObject* child = Object().FindChild("Hint"))
        if (auto* text = child->GetComponent<platform::Text>()) text->SetText(*msgDic.Find(drawn));
}

void MiniGameEndScript::OnTitle() { GlobalObject::LoadLevelWithString(GetEngine(), "Black", ""); }

void MiniGameEndScript::OnRetry() {
    // The run's data is reset before the load, so the next scene doesn't start from the finished
    // run.
    if (GameData* game = Game()) game->SetMiniGameInitData();
    GlobalObject::LoadLevelWithString(GetEngine(), "Black", "minigame");
}

void MiniGameEndScript::PlaySE(const std::string& se_name) { PlayEffect(*this, se_name); }

void MiniGameEndScript::OnTwitter() {
    GetLog().Info("OnTwitter");
    PlayEffect(*this, "140");
    auto url = share::StorePage(GetEngine());
    if (!url) return;
    // Stored in a member because OnResultTwitter needs the text again when the result comes in,
    // long after this method has returned.
    msgTxt = share::MiniGameForTwitter(time, *url);
    auto post = [this](const std::string& image) {
        share::PostTwitter(*this, msgTxt, image, [this](const std::string& res) { OnResultTwitter(res); },
                           Object().Path() + ": the time is not posted");
    };
    const platform::DataFolder* folder = GetEngine().GetService<platform::DataFolder>();
    // Existence is checked under both extensions before the texture is requested; neither being
    // there counts as having no picture.
    const platform::Texture* picture =
        GetEngine().Resources().Exists(share::MINIGAME_PICTURE, ".png") || GetEngine().Resources().Exists(share::MINIGAME_PICTURE, ".jpg")
            ? GetEngine().Resources().GetTexture(share::MINIGAME_PICTURE)
            : nullptr;
    if (!folder || !picture || !picture->hasFile) {
        post("");  // nothing to name: no picture rather than a file that is not there
        return;
    }
    const std::string file = (folder->path / PICTURE_FILE).string();
    // The post waits for the writer's callback, so the file is complete before its path is handed
    // on. If writing fails, the error is logged and the text is posted alone.
    platform::WriteJpegInBackground(
        GetEngine(), picture->file, file,
        [this, post, file](const std::string& error) {
            if (!error.empty()) GetLog().Error(Object().Path() + ": " + error + "; Twitter gets no picture");
            post(error.empty() ? file : std::string());
        },
        GetHandle());
}

// Sends text only and takes no result back, so no picture has to be written first. Without a store
// page nothing is sent.
void MiniGameEndScript::OnLine() {
    PlayEffect(*this, "140");
    auto url = share::StorePage(GetEngine());
    if (!url) return;
    msgTxt = share::MiniGameForLine(time, *url);
    if (platform::SharePlugin* plugin = share::Plugin(GetEngine(), Object().Path() + ": the time is not posted"))
        plugin->PostLine(msgTxt);
}

void MiniGameEndScript::OnResultTwitter(const std::string& res) { share::HandleTwitterResult(GetEngine(), res, msgTxt); }

// ---- ExitScript ----

void ExitScript::OnYes() { GlobalObject::LoadLevelWithString(GetEngine(), "Black", ""); }

void ExitScript::OnNo() {
    // ClosePopup starts the clock too, but only if the bar is found; this call keeps the clock
    // from staying stopped when it isn't.
    minigame::SetClockStopped(GetEngine(), false, Object().Path());
    if (MiniGameUIManager* bar = minigame::Bar(GetEngine(), Object().Path())) bar->ClosePopup();
}

void ExitScript::PlaySE(const std::string& se_name) { PlayEffect(*this, se_name); }
