/*
 * Runs the mini game. Start loads the tables, draws the scalpel and horror places when a run
 * begins, and shows the current view. SetEvent collects one event's rows by step number and closes
 * the touch and UI gates; StartEvent must follow it to run them. Each row goes to a handler, which
 * calls AdvanceEvent to move on, ends the event, or returns and leaves it waiting for a later
 * call. eventKey outlives the last row, because EndEvent uses it to find the scalpel and horror
 * places tied to that event.
 */
#include "minigame/MiniGameManager.h"

#include <algorithm>
#include <optional>

#include "events/EventArgs.h"
#include "events/ResourcePaths.h"
#include "events/ViewCamera.h"
#include "events/ViewSetup.h"
#include "events/touch/TouchTargets.h"
#include "minigame/LogMarkers.h"
#include "minigame/MiniGameCommands.h"
#include "minigame/MiniGameScreens.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace log_marker = minigame::log_marker;
using event_args::HasKeyword;

namespace {

constexpr const char* START_PARAMETER = "start";
constexpr const char* RUN_BGM = "142";
constexpr const char* FIRST_KEY_BGM = "121";
constexpr const char* SECOND_KEY_BGM = "143";
constexpr double RESULT_DELAY = 2.0;
constexpr double BACK_CLOSE_DELAY = 0.2;
constexpr double SHAKE_AMPLITUDE = 0.5;
constexpr int COFFINS = 7;

GameData* Game() { return GameData::GetInstance(); }

// The scalpel's buttons pick up this place's scalpel, whatever event runs when they are pressed.
void MarkKeyPlace(platform::SceneObject& object, int no) {
    for (MiniGameTouchObjectScript* target : object.GetComponents<MiniGameTouchObjectScript>()) target->keyPlaceNo = no;
    for (platform::SceneObject* child : object.Children()) MarkKeyPlace(*child, no);
}
SoundController* Sound() { return SoundController::GetInstance(); }

}  // namespace

// Null when the scene has no object named "Manager" or that object lacks the component, so callers
// must check.
MiniGameManager* FindMiniGameManager(platform::Engine& engine) {
    platform::SceneObject* manager = engine.Find("Manager");
    return manager ? manager->GetComponent<MiniGameManager>() : nullptr;
}

std::string MiniGameManager::Where() const { return "event " + eventKey + " step " + std::to_string(eventNo); }

// ---- start-up and the layout of a run ----

void MiniGameManager::Start() {
    platform::Engine& engine = GetEngine();
    // The dictionary holds pointers into the table's list, so that list must stay loaded and
    // unchanged for as long as this manager uses them.
    if (const auto* places = LoadTable<MiniGameEventPlaceData>(engine, tables::MINI_GAME_EVENT_PLACE_DATA))
        for (const auto& row : places->list) eventPlaceDic.Insert(row.eventNo, &row);
    eventData = LoadTable<EventData>(engine, tables::MINI_GAME_EVENT_DATA);
    if (!eventData) {
        GetLog().Info(log_marker::NO_EVENT_TABLE);
        return;
    }
    // Only the "start" parameter draws new places and opens the tutorial. With any other value the
    // places already in GameData stay as they are and the clock is set running.
    if (GlobalObject::StringParamText() == START_PARAMETER) {
        SetGameInfo();
        DisplayHowToUse();
        if (SoundController* sound = Sound()) sound->PlayBGMWithVolume(RUN_BGM, 1.0f);
    } else {
        minigame::SetClockStopped(engine, false, "MiniGameManager");
    }
    // SetScnene depends on the view that SetBackground has found, so it is skipped when there is
    // none.
    if (SetBackground()) SetScnene();
}

void MiniGameManager::SetGameInfo() {
    GameData* game = Game();
    if (!game) return;
    platform::Random& random = GetEngine().Rng();
    // Shuffling and taking the first three gives three entries of PLACES without drawing one
    // twice; the list must hold at least three. Each drawn place then gets one scalpel, at a
    // random row among those that name it.
    const std::vector<std::string_view> places =
        Shuffle(std::vector<std::string_view>(PLACES.begin(), PLACES.end()), random);
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<int> spots;
        for (const auto& [no, row] : eventPlaceDic)
            if (row->eventPlace == places[i]) spots.push_back(no);
        if (spots.empty()) {
            // The run is won with the scalpels it has; the author should know one is missing.
            GetLog().Error(std::string(tables::MINI_GAME_EVENT_PLACE_DATA) + ": no row for the place " +
                           std::string(places[i]) + ", which the run drew: it has no scalpel");
            continue;
        }
        const int no = GetRandom(spots, random);
        GetLog().Info(log_marker::KEY_PLACE + std::to_string(no));
        game->SetKeyPlaceList(no);
    }
    // Horrors are drawn after the scalpels because a row that holds a scalpel is passed over. With
    // 10 rows and 3 scalpels at most 7 are left, so the run may get fewer than HORROR_PLACES.
    std::vector<int> all;
    for (const auto& [no, row] : eventPlaceDic) all.push_back(no);
    int horrors = 0;
    for (int no : Shuffle(all, random)) {
        if (horrors == HORROR_PLACES) break;
        if (game->keyPlaceDic.Contains(no)) continue;
        game->SetEventPlaceList(no);
        GetLog().Info(log_marker::HORROR_PLACE + std::to_string(no));
        ++horrors;
    }
}

void MiniGameManager::DisplayHowToUse() {
    minigame::SetClockStopped(GetEngine(), true, "MiniGameManager.DisplayHowToUse");
    const std::string path = std::string(EVENT_FOLDER) + TUTORIAL;
    if (!GetEngine().Instantiate(path, GetEngine().Find("Canvas"), true, TUTORIAL).Get()) {
        // Without the tutorial nothing would close it and start the clock.
        GetLog().Error("MiniGameManager: no tutorial template " + path + "; the clock runs at once");
        minigame::SetClockStopped(GetEngine(), false, "MiniGameManager.DisplayHowToUse");
    }
}

// Null when there is no GameData or its scene name is not in the catalogue.
const SceneData::Param* MiniGameManager::CurrentView() const {
    const GameData* game = Game();
    return game ? game->catalogue.mGameSceneDic.Find(game->MGameSceneString()) : nullptr;
}

bool MiniGameManager::SetBackground() {
    GameData* game = Game();
    if (!game) return false;
    const SceneData::Param* row = CurrentView();
    if (!row) {
        GetLog().Info(log_marker::NO_SUCH_VIEW + game->MGameSceneString());
        return false;
    }
    ViewSetup::DrawView(GetEngine(), *row, TOUCH_FOLDER);
    const std::string& place = row->prefab_pass;
    if (place == "WC" || place == "StaffRoom")
        GetEngine().Instantiate("Prefab/FLASH_LIGHT", Canvas(), true, "FLASH_LIGHT");
    return true;
}

void MiniGameManager::SetScnene() {
    GetEngine().Instantiate("Prefab/TAP_OBJECT", nullptr, true);
    const SceneData::Param* row = CurrentView();
    // This runs before the early return below, so touch is closed for an unknown view as well as
    // for a flat one.
    if (GameData* game = Game()) game->canTouch = row && !row->IsFlat();
    SoundController* sound = Sound();
    if (!sound || !row) return;
    if (!row->bgm_name.empty()) {
        sound->PlayEnvironmentalBGM(row->bgm_name, static_cast<float>(row->bgm_vol));
    } else {
        sound->StopEnvironmentalBGM();
        sound->ResetEnvironmentalBGM();
    }
}

// ---- the runner ----

bool MiniGameManager::SetEvent(const std::string& key) {
    // An empty key changes nothing, so the current event and its gates stay as they were. A key
    // without rows still returns true; the gap is logged later, when RunRows looks for step 1.
    if (key.empty()) return false;
    eventKey = key;
    if (GameData* game = Game()) {
        game->canTouch = false;
        game->canPushUI = false;
    }
    SetBackBtnActive(false);
    eventDic.clear();
    eventNo = 1;
    if (eventData) {
        if (const auto* positions = eventData->rowsByEvent.Find(key)) {
            for (std::size_t i : *positions) {
                const EventData::Param& row = eventData->list[i];
                // emplace keeps the first row with a given number, so a later duplicate is logged
                // and never run.
                if (!eventDic.emplace(row.no, &row).second)
                    GetLog().Error(log_marker::DUPLICATE_STEP + key + ":" + std::to_string(row.no));
            }
        }
    }
    GetLog().Info(log_marker::EVENT_START + key);
    return true;
}

// Rows that go on at once run in one flat loop: a handler that advances inside it only asks for one
// more pass, so a long run of such rows never deepens the stack.
void MiniGameManager::StartEvent() {
    // If the handler of row 1 calls AdvanceEvent, eventNo becomes 2 and this nested call only sets
    // again_; once the handler has returned, the outer loop runs row 2. A handler that does not
    // advance leaves again_ false, the loop ends, and the event waits until something calls
    // AdvanceEvent from outside.
    if (inLoop_) {
        again_ = true;
        return;
    }
    inLoop_ = true;
    do {
        again_ = false;
        RunRows();
    } while (again_);
    inLoop_ = false;
}

void MiniGameManager::RunRows() {
    // An empty key means that no event is running, so a late AdvanceEvent, such as one from a
    // delay, runs no row.
    while (!eventKey.empty()) {
        const auto it = eventDic.find(eventNo);
        if (it == eventDic.end()) {
            GetLog().Error(log_marker::NO_STEP + std::to_string(eventNo) + log_marker::NO_STEP_KEY + eventKey);
            return;
        }
        const minigame::Command* command = minigame::Commands().Find(it->second->event_content);
        if (!command) {
            ++eventNo;  // a word of the story's vocabulary this runner skips
            continue;
        }
        // The handler may start another event, and SetEvent then clears eventDic and invalidates
        // `it`. Nothing may use the iterator after this call. The row itself lives in eventData,
        // so the handler's reference to it stays good.
        command->run(*this, *it->second);
        return;
    }
}

void MiniGameManager::AdvanceEvent() {
    ++eventNo;
    StartEvent();
}

// ---- ending an event, scalpels and horror ----

void MiniGameManager::EndEvent(const std::string& allPram) {
    const std::vector<std::string> options = event_args::SplitComma(allPram);
    platform::Engine& engine = GetEngine();
    // Options mostly switch a default off: with none given, the prefabs are told to go, the
    // picture is hidden unless the view is flat, and both gates open.
    if (!HasKeyword(options, "isNotEndPrefab")) {
        GetLog().Info(log_marker::PREFABS_GO);
        if (platform::SceneObject* canvas = Canvas()) engine.BroadcastMessage(*canvas, "EndEventInDestoryPrefabOnly");
    } else {
        GetLog().Info(log_marker::PREFABS_STAY);
    }
    const SceneData::Param* view = CurrentView();
    const bool flat = view && view->IsFlat();
    const bool keepPicture = HasKeyword(options, "isNotEndEventCanvas");
    // Without isDspBackBtn the button goes and the picture stays only for a flat view or
    // isNotEndEventCanvas. With it, the button appears only over a picture that is already
    // showing; otherwise isNotEndEventCanvas can turn the picture on in a view that is not flat,
    // without the button.
    if (!HasKeyword(options, "isDspBackBtn")) {
        SetBackBtnActive(false);
        SetPictureEnabled(flat || keepPicture);
    } else if (PictureShowing()) {
        SetBackBtnActive(true);
    } else if (!flat && keepPicture) {
        SetPictureEnabled(true);
    }
    // Must come after the broadcast, so that the message is sent before the new scalpel exists,
    // and before the next row or a horror event starts, since it compares places with eventKey.
    SetKeyImg();
    const bool next = HasKeyword(options, "isNext");
    // The gates first: a horror event started below closes them again as every event does.
    if (GameData* game = Game()) {
        game->canTouch = !HasKeyword(options, "isNotTouch");
        game->canPushUI = !HasKeyword(options, "isNotUI");
    }
    if (next) {
        // The horror waits for the event's real end, so it never runs into the rest of this one.
        AdvanceEvent();
    } else {
        SetHorrorEvent();
    }
}

const MiniGameEventPlaceData::Param* MiniGameManager::PlaceRow(int no) const {
    // The dictionary stores row pointers, so Find returns a pointer to a pointer; this unwraps it
    // and gives null for an unknown number.
    const auto* row = eventPlaceDic.Find(no);
    return row ? *row : nullptr;
}

void MiniGameManager::SetKeyImg() {
    GameData* game = Game();
    if (!game) return;
    // Only this run's scalpel places are searched, and a place matches when its row names the
    // event that is ending. A scalpel already taken ends the search, so it is not shown again.
    for (const auto& [no, found] : game->keyPlaceDic) {
        const MiniGameEventPlaceData::Param* row = PlaceRow(no);
        if (!row || row->eventKey != eventKey) continue;
        if (found) return;
        const std::string path = std::string(EVENT_FOLDER) + KEY_TEMPLATE;
        platform::SceneObject* key = GetEngine().Instantiate(path, Canvas(), true).Get();
        if (!key) {
            GetLog().Error("MiniGameManager: no scalpel template " + path + " for place " + std::to_string(no));
            continue;
        }
        // Only x and y come from the table; z stays as the template set it.
        glm::vec3& position = key->GetTransform().localPosition;
        position.x = static_cast<float>(row->keyX);
        position.y = static_cast<float>(row->keyY);
        MarkKeyPlace(*key, no);
    }
}

void MiniGameManager::SetHorrorEvent() {
    GameData* game = Game();
    if (!game) return;
    for (const auto& [no, triggered] : game->eventPlaceDic) {
        const MiniGameEventPlaceData::Param* row = PlaceRow(no);
        if (!row || triggered || row->horrorEventKey != eventKey) continue;
        // Marked before the event starts, so the same horror cannot be triggered again when this
        // event is replayed. At most one horror starts per call, since the loop returns right
        // after it.
        game->SetEventPlaceFlg(no);
        SetEvent(eventKey + HORROR_SUFFIX);
        StartEvent();
        return;
    }
}

void MiniGameManager::GetKey() {
    GameData* game = Game();
    if (!game) return;
    // Finds the place through the current event, so it works only while eventKey is still the
    // event that showed the scalpel. GetKeyOfPlace takes the number directly and does not depend
    // on that.
    for (const auto& [no, found] : game->keyPlaceDic) {
        const MiniGameEventPlaceData::Param* row = PlaceRow(no);
        if (row && row->eventKey == eventKey) {
            GetKeyOfPlace(no);
            return;
        }
    }
    GetLog().Warning("MiniGameManager.GetKey: no scalpel place for " + Where());
}

void MiniGameManager::GetKeyOfPlace(int placeNo) {
    GameData* game = Game();
    if (!game) return;
    const bool* found = game->keyPlaceDic.Find(placeNo);
    if (!found) {
        GetLog().Warning("MiniGameManager.GetKey: " + std::to_string(placeNo) + " is no scalpel place of this run");
        return;
    }
    // A second press on the same scalpel stops here, so the music, the effect and the win check
    // happen once for each scalpel.
    if (*found) return;
    game->SetKeyFlg(placeNo);
    if (MiniGameUIManager* bar = minigame::Bar(GetEngine(), "MiniGameManager.GetKey")) bar->SetKeyImg();
    // Counted after SetKeyFlg, so the scalpel just taken is included. With three places, 1 and 2
    // each change the music, while 3 plays no new track and goes on to Win, which stops it.
    int n = 0;
    for (const auto& [no, isFound] : game->keyPlaceDic) n += isFound ? 1 : 0;
    if (SoundController* sound = Sound()) {
        if (n == 2) sound->PlayBGMWithVolume(SECOND_KEY_BGM, 0.8f);
        if (n == 1) sound->PlayBGMWithVolume(FIRST_KEY_BGM, 1.0f);
    }
    if (platform::SceneObject* effect = GetEngine().Find("KeyEffect"))
        if (auto* sparkle = effect->GetComponent<KeyEffectScript>()) sparkle->DisplayEffect(n);
    // Every scalpel the run hid: three, or fewer when a drawn place had no row.
    if (n == static_cast<int>(game->keyPlaceDic.Size())) Win();
}

void MiniGameManager::Win() {
    // There is no null check here: the caller must already have made sure that GameData exists, as
    // GetKeyOfPlace does.
    GameData* game = Game();
    game->miniGame.finished = true;
    minigame::SetClockStopped(GetEngine(), true, "MiniGameManager");
    game->canTouch = false;
    game->canPushUI = false;
    if (SoundController* sound = Sound()) {
        sound->StopEnvironmentalBGM();
        sound->StopBGM();
    }
    platform::Engine& engine = GetEngine();
    // The local `engine` is itself a reference, so the capture refers to the engine object and
    // stays valid after Win returns. The engine must still exist when the delay is over.
    Invoke(
        [&engine] {
            if (!engine.Instantiate(RESULT_TEMPLATE, engine.Find("Canvas"), true, "MiniGameEnd").Get())
                engine.GetLog().Error(std::string("MiniGameManager: no result template ") + RESULT_TEMPLATE);
        },
        RESULT_DELAY);
}

void MiniGameManager::OnReturnBtnFromEventCanvas() {
    GameData* game = Game();
    // A press is ignored while touch is closed, which SetEvent does for every event it begins.
    if (!game || !game->canTouch) return;
    if (backBtnEvent.empty()) {
        // With the key cleared no row can run during the short delay unless a new event is set,
        // and EndEvent("") then closes the picture with the default options.
        eventKey.clear();
        Invoke([this] { EndEvent(""); }, BACK_CLOSE_DELAY);
        return;
    }
    // Cleared first, so the event may set the next one.
    const std::string key = std::move(backBtnEvent);
    // A moved-from string has an unspecified value, so the explicit clear is what makes the
    // empty() test above reliable next time.
    backBtnEvent.clear();
    if (SetEvent(key)) StartEvent();
}

// ---- the command handlers ----

void MiniGameManager::CreatePrefab(const std::string& prefabName, const std::string& parentInfo) {
    platform::Engine& engine = GetEngine();
    platform::SceneObject* parent = nullptr;
    std::optional<int32_t> sibling;
    // The text chooses the parent: empty means the event canvas, "first" means no parent, a whole
    // number means the canvas at that sibling index, and anything else is the name of an object to
    // find. So "2" gives index 2, and "-1" is raised to 0 below.
    if (parentInfo.empty()) {
        parent = Canvas();
    } else if (parentInfo != "first") {
        sibling = event_args::ParseWhole(parentInfo);
        parent = sibling ? Canvas() : engine.Find(parentInfo);
    }
    const std::string path = std::string(EVENT_FOLDER) + prefabName;
    platform::SceneObject* object = engine.Instantiate(path, parent, true, prefabName).Get();
    if (!object) {
        // Nothing else would move the event on, and its gates would stay closed.
        GetLog().Error("CREATE_PREFAB: no template " + path + " (" + Where() + "); the event goes on");
        AdvanceEvent();
        return;
    }
    // There is no AdvanceEvent on success: the event waits until the created object moves it on.
    if (sibling) object->SetSiblingIndex(std::max(*sibling, 0));
}

void MiniGameManager::DisplayFullImage(const std::string& spriteName, const std::string& atlasName) {
    SetPictureEnabled(true);
    platform::SceneObject* canvas = Canvas();
    platform::SceneObject* picture = canvas ? canvas->FindChild("Image") : nullptr;
    // The atlas named by the row is tried first and the shared one only if that fails. The event
    // advances either way, so a missing picture cannot hold it up.
    if (!SetAtlasSprite::SetSprite(picture, events::EventSheetPath(atlasName), spriteName, false))
        SetAtlasSprite::SetSprite(picture, ATLAS_FALLBACK, spriteName, false);
    platform::Image* image = Picture();
    if (image && !image->Sprite())
        GetLog().Warning("FULL_IMAGE: no sprite \"" + spriteName + "\" in Event/" + atlasName + " or " +
                         ATLAS_FALLBACK + " (" + Where() + ")");
    AdvanceEvent();
}

void MiniGameManager::PlaySE(const std::string& seName, const std::string& strVol) {
    const auto read = event_args::ParseReal(strVol);
    // Missing, unreadable and zero volumes all become 1: "0.5" plays at 0.5 but "0" plays at full
    // volume, so a row cannot mute a sound this way.
    const float volume = !read || *read == 0.0f ? 1.0f : *read;
    if (SoundController* sound = Sound()) {
        if (!sound->audioClips.contains(seName))
            GetLog().Warning("PLAY_SE: no sound \"" + seName + "\" (" + Where() + ")");
        sound->PlaySEWithVolume(seName, volume);
    }
    AdvanceEvent();
}

void MiniGameManager::StartVibrate(const std::string& strSec) {
    const GameData* game = Game();
    // The argument is read only when vibration is on. If it is then no whole number, the method
    // returns without advancing and the event stays at this row.
    if (game && game->IsVIBRATE() && !event_args::ParseWhole(strSec)) {
        GetLog().Error(log_marker::BAD_VIBRATE + eventKey + log_marker::STEP_PART + std::to_string(eventNo));
        return;
    }
    AdvanceEvent();
}

void MiniGameManager::ShakeCamera(const std::string& context) {
    const auto seconds = event_args::ParseReal(context);
    if (!seconds) {
        AdvanceEvent();
        return;
    }
    view_camera::Shake(GetEngine(), Canvas(), SHAKE_AMPLITUDE, *seconds);
    // StartVibrate advances the event, so a further AdvanceEvent here would skip a row. The fixed
    // "1" is a whole number and passes its check.
    StartVibrate("1");
}

void MiniGameManager::PutDelay(const std::string& strDelaySec) {
    // Text that is no number costs only the pause: the error is logged and the next row runs at
    // once. With a valid number the method returns without advancing, so the row loop ends and the
    // timer enters it afresh.
    const auto seconds = event_args::ParseReal(strDelaySec);
    if (!seconds) {
        GetLog().Error(log_marker::BAD_DELAY + strDelaySec + log_marker::EVENT_PART + eventKey + log_marker::STEP_PART +
                       std::to_string(eventNo));
        AdvanceEvent();
        return;
    }
    // Not bound to the event: it moves whatever event runs when it fires.
    Invoke([this] { AdvanceEvent(); }, *seconds);
}

void MiniGameManager::SetBackBtnEvent(const std::string& eventName) {
    // Replaces any event set earlier. An empty name removes it, and the back button then simply
    // closes the picture.
    backBtnEvent = eventName;
    AdvanceEvent();
}

void MiniGameManager::SpecialEvent(const std::string& content) {
    // Any other word does nothing and does not advance, so the event stops at this row.
    if (content == "MortuaryCoffin") MortuaryCoffinEventController();
}

void MiniGameManager::MortuaryCoffinEventController() {
    SetPictureEnabled(true);
    const int n = GetEngine().Rng().Range(1, COFFINS + 1);
    platform::SceneObject* canvas = Canvas();
    if (canvas) {
        // The drawn number completes the sprite name, so n = 3 shows "coffin_3".
        SetAtlasSprite::SetSprite(canvas->FindChild("Image"), COFFIN_ATLAS, "coffin_" + std::to_string(n), false);
        if (platform::SceneObject* open = canvas->FindChild("PREFAB_OPEN_COFFIN")) GetEngine().Destroy(*open);
    }
    AdvanceEvent();
}

// ---- the full-image canvas ----

platform::Image* MiniGameManager::Picture() const {
    // Looked up on each call, and null when the canvas, its "Image" child or the component is
    // missing; callers must check.
    platform::SceneObject* canvas = Canvas();
    platform::SceneObject* image = canvas ? canvas->FindChild("Image") : nullptr;
    return image ? image->GetComponent<platform::Image>() : nullptr;
}

bool MiniGameManager::PictureShowing() const {
    const platform::Image* image = Picture();
    // Stricter than the flag set by SetPictureEnabled: the object must be active too, so an
    // enabled picture on an inactive canvas does not count as showing.
    return image && image->IsActiveAndEnabled();
}

void MiniGameManager::SetPictureEnabled(bool enabled) {
    if (platform::Image* image = Picture()) image->SetEnabled(enabled);
}

void MiniGameManager::SetBackBtnActive(bool active) {
    // Does nothing when the handle no longer leads to a button.
    if (platform::SceneObject* button = EventCanvasBackBtn.Get()) button->SetActive(active);
}
