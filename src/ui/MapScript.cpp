/*
 * Shows one floor plate at a time below the popup and turns a pressed place into a scene change.
 * The plate's buttons come back up through MapFloorScript to the script on the plate's parent.
 * Both ways of travelling store the scene in GameData and then load with the same arguments, so
 * the stored string is what tells one destination from another. now_floor_num and the name of the
 * plate on show have to agree, as FlipFloor finds the old plate by the name made from that number.
 */
#include "ui/MapScript.h"

#include <algorithm>
#include <vector>

#include "online/OpenAD.h"
#include "platform/Engine.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "ui/LogMarkers.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace log_marker = ui::log_marker;

namespace {
constexpr const char* PLAY_SCENE_ACTION = "OpenPlayScene";
}  // namespace

// ---- MapScript ----

void MapScript::Start() {
    GameData* game = popup::Game(*this);
    if (!game) return;
    const std::string floor = game->GetNowMapFloor();
    CreateFloor(floor);
    if (floor == "F1")
        now_floor_num = F1;
    else if (floor == "F2")
        now_floor_num = F2;
    else if (floor == "B1")
        now_floor_num = B1;
}

std::string MapScript::GetFloorString() const {
    if (now_floor_num == B1) return "B1";
    if (now_floor_num == F1) return "F1";
    if (now_floor_num == F2) return "F2";
    return {};
}

// The player's place may be on another floor: the plate then has no child of that name, and
// SetInteractable passes over the null.
void MapScript::CreateFloor(const std::string& floor) {
    GameData* game = popup::Game(*this);
    const std::string name = PLATE_PREFIX + floor;
    // Parent and name both matter: MapFloorScript reaches this script as the plate's parent, and
    // FlipFloor looks the plate up by prefix and floor.
    platform::SceneObject* plate = GetEngine().Instantiate(PLATE_PATH + floor, &Object(), true, name).Get();
    if (!plate || !game) return;
    // The player's own place cannot be chosen.
    popup::SetInteractable(plate->FindChild(game->GetNowPlaceKey()), false);
}

void MapScript::FlipFloor(int step) {
    // Looked up before the number changes, since the old plate's name comes from the old number.
    if (platform::SceneObject* plate = Object().FindChild(PLATE_PREFIX + GetFloorString()))
        GetEngine().Destroy(*plate);
    now_floor_num += step;
    // Wraps at both ends: from F2, 2 + 1 = 3 becomes B1 (0); from B1, 0 - 1 = -1 becomes F2 (2).
    // This suits steps of one; a bigger step past an end would land on the opposite end floor
    // instead of counting round.
    if (now_floor_num > F2) now_floor_num = B1;
    if (now_floor_num < B1) now_floor_num = F2;
    CreateFloor(GetFloorString());
}

void MapScript::PushNextButton() {
    FlipFloor(1);
}

void MapScript::PushPrevButton() {
    FlipFloor(-1);
}

void MapScript::CloseMapPopup() {
    if (UIController* bar = popup::Bar(*this)) bar->ClosePopup(true);
}

// Travels to the open view with the highest number. With views 1, 2 and 3, of which 1 and 2 are
// open, 3 is passed over and 2 is taken. With none open the loop runs out and the player stays.
void MapScript::MovePlace(const std::string& place_name) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    const platform::OrderedMap<int, std::string> views = game->GetPlaceSceneArray(place_name);
    GetLog().Info(log_marker::PLACE_VIEWS + std::to_string(views.Size()));
    std::vector<int> numbers;
    for (const auto& [number, scene] : views) numbers.push_back(number);
    // Sorting through reverse iterators leaves the vector in descending order.
    std::sort(numbers.rbegin(), numbers.rend());
    // The first place ever chosen is the one the personality diagnosis uses, open view or not.
    if (game->DiagnosisPlace().empty()) game->SetDiagnosisPlace(place_name);
    for (int number : numbers) {
        const std::string& scene = *views.Find(number);
        if (!game->IsSceneDecisionFlg(scene)) continue;
        game->SetSceneString(scene);
        GetLog().Info(scene);
        PlaySE(TRAVEL_SE);
        // No parent is given, so the fade is not tied to the popup and does not go away with it.
        GetEngine().Instantiate(BLACK_IN_PATH, nullptr, true, BLACK_IN_NAME);
        // Not owned by the popup: closing it does not call the travel off.
        platform::Engine& engine = GetEngine();
        // The callback captures the engine and not this, as the popup may be gone when the 0.5
        // seconds are up.
        engine.After(FADE_SECONDS, [&engine] { GlobalObject::LoadLevelWithString(engine, "test", "game"); }, {},
                     "MapScript.MovePlace");
        return;
    }
}

// Goes straight to the named scene: no check that it is open, no fade and no delay.
void MapScript::MoveScene(const std::string& scene_name) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    PlaySE(TRAVEL_SE);
    game->SetSceneString(scene_name);
    GlobalObject::LoadLevelWithString(GetEngine(), "test", "game");
}

void MapScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}

// ---- MapFloorScript ----

void MapFloorScript::PushFloorButton(const std::string& place_name) {
    platform::SceneObject* parent = Object().Parent();
    if (MapScript* map = parent ? parent->GetComponent<MapScript>() : nullptr) {
        map->MovePlace(place_name);
        GetLog().Info(log_marker::MAP_TRAVEL);
    } else {
        // The mini game's map takes the same plates.
        if (parent) GetEngine().SendMessage(*parent, "MovePlace", platform::Value(place_name));
        GetLog().Info(log_marker::MAP_MESSAGE);
    }
    // Reached from both branches, and also when MovePlace found no open view.
    OpenAD::YSAD(GetEngine(), PLAY_SCENE_ACTION, false);
}

// Unlike PushFloorButton, this sends no message when the parent has no MapScript; the press ends
// in an error line.
void MapFloorScript::MoveScene(const std::string& scene_name) {
    platform::SceneObject* parent = Object().Parent();
    if (MapScript* map = parent ? parent->GetComponent<MapScript>() : nullptr)
        map->MoveScene(scene_name);
    else
        GetLog().Error(popup::Where(*this, "MapFloorScript") + "no MapScript above the plate for " + scene_name);
}
