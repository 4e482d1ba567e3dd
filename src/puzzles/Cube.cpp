/*
 * Runs a twisting cube: a turn parents the affected slices to a pivot, rotates the pivot, then
 * hands the slices back to the root and schedules a solved check. Awake gathers the objects and
 * starts the scramble, unless the clear flag is already set. Update then handles pointer, keys,
 * the running turn and the next scramble draw, in that order. rotationLocked admits one turn at a
 * time, while shuffleLocked marks turns that are not the player's. A check that finds four marked
 * stickers after a player's turn starts the clear event.
 */
#include "puzzles/Cube.h"

#include <array>
#include <cmath>
#include <functional>

#include "events/EventController.h"
#include "events/GameBar.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/util/Numbers.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/World.h"
#include "puzzles/CubeNames.h"
#include "puzzles/IsRendered.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace {

constexpr std::array<const char*, 6> FACE_TAGS = {"TopFace", "BottomFace", "LeftFace",
                                                  "RightFace", "FrontFace", "BackFace"};

struct FaceTurn {
    const char* face;
    char axis;
    float angle;
};

// The scramble's draws, row by row.
constexpr std::array<FaceTurn, 12> SCRAMBLE = {{
    {"TopFace", 'y', 90},    {"TopFace", 'y', -90},   {"BottomFace", 'y', -90}, {"BottomFace", 'y', 90},
    {"LeftFace", 'x', -90},  {"LeftFace", 'x', 90},   {"RightFace", 'x', -90},  {"RightFace", 'x', 90},
    {"FrontFace", 'z', -90}, {"FrontFace", 'z', 90},  {"BackFace", 'z', -90},   {"BackFace", 'z', 90},
}};

struct KeyTurn {
    const char* key;
    const char* face;  // null: the whole cube
    char axis;
    float angle;
};

// In the order they are tried: the first key down in a frame wins.
constexpr std::array<KeyTurn, 18> KEYS = {{
    {"w", nullptr, 'x', 90},          {"s", nullptr, 'x', -90},         {"a", nullptr, 'y', 90},
    {"d", nullptr, 'y', -90},         {"q", nullptr, 'z', 90},          {"e", nullptr, 'z', -90},
    {"r", "TopFace", 'y', 90},        {"t", "TopFace", 'y', -90},       {"y", "BottomFace", 'y', 90},
    {"u", "BottomFace", 'y', -90},    {"f", "LeftFace", 'x', -90},      {"g", "LeftFace", 'x', 90},
    {"h", "RightFace", 'x', -90},     {"j", "RightFace", 'x', 90},      {"v", "FrontFace", 'z', -90},
    {"b", "FrontFace", 'z', 90},      {"n", "BackFace", 'z', -90},      {"m", "BackFace", 'z', 90},
}};

constexpr const char* TURN_SOUND = "63";
constexpr float TURN_SOUND_VOLUME = 0.5f;

// Gives -1 for any other letter. RotateFace and RotateCube refuse that value, because the result
// is used directly as a vector index.
int AxisIndex(char axis) {
    return axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
}

glm::vec3 AxisVector(int index) {
    glm::vec3 v(0.0f);
    v[index] = 1.0f;
    return v;
}

// Shortest text that reads back as the same float: "375", "99.5".
std::string Number(float v) {
    return platform::WriteFloat(v);
}

// The nearest rotation by right angles: the rotation matrix rounded to -1, 0, 1 entries.
glm::quat SnapRightAngles(const glm::quat& q) {
    // Works column by column: the largest entry becomes 1 or -1 and the others 0, so (0.02, 0.99,
    // -0.05) turns into (0, 1, 0). The input must already be close to right angles; otherwise two
    // columns could pick the same row and the matrix would no longer be a rotation.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    for (int c = 0; c < 3; ++c) {
        int biggest = 0;
        for (int r = 1; r < 3; ++r)
            if (std::abs(m[c][r]) > std::abs(m[c][biggest])) biggest = r;
        for (int r = 0; r < 3; ++r) m[c][r] = r == biggest ? std::copysign(1.0f, m[c][r]) : 0.0f;
    }
    return glm::normalize(glm::quat_cast(m));
}

// The root counts as being within itself.
bool Within(const platform::SceneObject& object, const platform::SceneObject& root) {
    for (const platform::SceneObject* o = &object; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

// Depth first, parent before children. Tagged searches in this order, so among objects sharing a
// tag the first one met here is the one used.
void Collect(platform::SceneObject& object, std::vector<platform::Handle<platform::SceneObject>>& out) {
    out.push_back(object.GetHandle());
    for (platform::SceneObject* child : object.Children()) Collect(*child, out);
}

}  // namespace

void Cube::Awake() {
    objList.clear();
    Collect(Object(), objList);
    for (auto& h : objList)
        if (platform::SceneObject* o = h.Get(); o && o->Tag() == "Slice") slices_.push_back(h);
    // Runs after objList and slices_ are filled, since it looks up pivots, cameras and slices in
    // them. It only reports; opening goes on with whatever parts exist.
    Validate();
    GameData* game = GameData::GetInstance();
    if (game && game->GetEventFlg(std::string(cube_names::CLEAR_FLAG))) {
        // Stays set for the whole opening: the cube can still be turned, but those turns are
        // neither counted nor able to solve it.
        shuffleLocked = true;
        return;
    }
    ShuffleCube();
    GetLog().Info("ShuffleCube:");
}

void Cube::Start() {
    if (GameData* game = GameData::GetInstance()) {
        game->SetCanPushUIFlg(false);
        game->SetHeldItem("");
    }
    if (GameBar* bar = FindGameBar(GetEngine())) bar->RefreshHeldItemAndStartUseEvent();
}

// Gathers everything that is absent and logs it as one error, so a template can be completed in
// one go.
void Cube::Validate() {
    std::vector<std::string> missing;
    platform::SceneObject* camera = Object().FindChild("Camera");
    if (!camera || !camera->GetComponent<platform::Camera>()) missing.push_back("a child \"Camera\" with a Camera");
    std::string faces;
    for (const char* face : FACE_TAGS)
        if (!Tagged(face)) faces += std::string(faces.empty() ? "" : ", ") + face;
    if (!faces.empty()) missing.push_back("the face pivots " + faces);
    if (!Tagged("InnerPoint")) missing.push_back("the centre pivot \"InnerPoint\"");
    if (slices_.empty()) missing.push_back("slices (objects tagged \"Slice\")");
    bool red = false;
    for (auto& h : objList)
        if (platform::SceneObject* o = h.Get(); o && o->Tag() == "Red" && o->GetComponent<platform::Camera>()) red = true;
    if (!red) missing.push_back("a camera tagged \"Red\"");
    if (cameras.size() < 2 || !cameras[1].Get() || !cameras[1].Get()->GetComponent<platform::Camera>())
        missing.push_back("a second camera in cameras");
    if (missing.empty()) return;
    std::string text = "Cube on " + Object().Path() + ": the template lacks ";
    for (size_t i = 0; i < missing.size(); ++i) text += (i ? "; " : "") + missing[i];
    GetLog().Error(text);
}

platform::SceneObject* Cube::Tagged(const std::string& tag) const {
    for (auto& h : objList)
        if (platform::SceneObject* o = h.Get(); o && o->Tag() == tag) return o;
    return nullptr;
}

platform::Camera* Cube::PressCamera() const {
    platform::SceneObject* o = Object().FindChild("Camera");
    return o ? o->GetComponent<platform::Camera>() : nullptr;
}

void Cube::SetSecondCamera(bool on) {
    if (cameras.size() < 2) return;
    if (platform::SceneObject* o = cameras[1].Get())
        if (auto* camera = o->GetComponent<platform::Camera>()) camera->SetEnabled(on);
}

// Switches off each listed camera whose tag differs, so a tag that matches none leaves all of them
// off.
void Cube::SelectCamera(const std::string& cameraTag) {
    for (auto& ref : cameras)
        if (platform::SceneObject* o = ref.Get())
            if (auto* camera = o->GetComponent<platform::Camera>()) camera->SetEnabled(o->Tag() == cameraTag);
}

// ---- turns ----

void Cube::RotateFace(const std::string& faceTag, char axisName, float angle) {
    platform::SceneObject* pivot = Tagged(faceTag);
    if (!pivot || AxisIndex(axisName) < 0) return;
    // Scramble turns are left out of the count, as are turns made once the cube is solved.
    // Whole-cube turns do not pass through here.
    if (!shuffleLocked) ++rotationCounter;
    StartTurn(*pivot, axisName, angle, false, false);
}

void Cube::RotateCube(char axis, float axisValue) {
    platform::SceneObject* pivot = Tagged("InnerPoint");
    if (!pivot || AxisIndex(axis) < 0) return;
    StartTurn(*pivot, axis, axisValue, true, true);
}

// Callers make sure rotationLocked is false first, since a new Turn replaces the one in turn_. The
// pivot should be at its identity rotation, which FinishTurn restores after each turn.
void Cube::StartTurn(platform::SceneObject& pivot, char axis, float angle, bool whole, bool attachAll) {
    int index = AxisIndex(axis);
    rotationLocked = true;
    Turn turn;
    turn.pivot = pivot.GetHandle();
    turn.whole = whole;
    // Fixed when the turn starts, because shuffleLocked may change before it ends: the last
    // scramble turn is still running when EndScramble clears the lock.
    turn.byPlayer = !shuffleLocked;
    turn.target = glm::angleAxis(glm::radians(angle), AxisVector(index));
    // Picks the layer by position rather than by a stored list, since slices change layers with
    // each turn. A pivot at y = 1 turning about y takes the slices whose world y rounds to 1.
    float layer = std::round(pivot.GetTransform().WorldPosition()[index]);
    for (auto& h : slices_) {
        platform::SceneObject* slice = h.Get();
        if (!slice) continue;
        if (attachAll || std::round(slice->GetTransform().WorldPosition()[index]) == layer) {
            slice->SetParent(&pivot, true);
            turn.moved.push_back(h);
        }
    }
    turn_ = std::move(turn);
    // Keeps StepTurn from advancing the turn a second time in the frame that started it.
    turn_->steppedIn = frame_;
    // The first step runs at once, so the turn is visible in the frame it starts.
    turn_->t += whole ? WHOLE_CUBE_STEP : rotationSpeed;
    auto& t = pivot.GetTransform();
    // Blends from the current rotation, not from the starting one, with a growing weight. At
    // rotationSpeed 0.2 the weights are 0.2, 0.4, 0.6, 0.8 and 1.0, so the fifth step lands on the
    // target. The cap at 1 keeps lerp within its range, and normalizing restores the unit length
    // that blending loses.
    t.localRotation = glm::normalize(glm::lerp(t.localRotation, turn_->target, std::min(turn_->t, 1.0f)));
}

void Cube::StepTurn() {
    if (!turn_ || turn_->steppedIn == frame_) return;
    turn_->steppedIn = frame_;
    platform::SceneObject* pivot = turn_->pivot.Get();
    // If the pivot has been destroyed the turn is dropped, and the lock must be released with it
    // or no further turn could start.
    if (!pivot) {
        turn_.reset();
        rotationLocked = false;
        return;
    }
    // The finish comes one frame after the step that reached the target, so the final pose stays
    // on the pivot until then.
    if (turn_->t >= 1.0f) return FinishTurn();
    turn_->t += turn_->whole ? WHOLE_CUBE_STEP : rotationSpeed;
    auto& t = pivot->GetTransform();
    t.localRotation = glm::normalize(glm::lerp(t.localRotation, turn_->target, std::min(turn_->t, 1.0f)));
}

void Cube::FinishTurn() {
    // Moved out and cleared first, so turn_ is already empty while the slices are put back and the
    // message is broadcast.
    Turn turn = std::move(*turn_);
    turn_.reset();
    platform::SceneObject* pivot = turn.pivot.Get();
    // Whole positions and right angles: thousands of turns leave no drift.
    for (auto& h : turn.moved) {
        platform::SceneObject* slice = h.Get();
        if (!slice) continue;
        slice->SetParent(&Object(), true);
        auto& t = slice->GetTransform();
        t.localPosition = glm::round(t.localPosition);
        t.localRotation = SnapRightAngles(t.localRotation);
    }
    // Only after the slices have left the pivot; resetting it earlier would swing them back with
    // it.
    if (pivot) pivot->GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    rotationLocked = false;
    GetEngine().BroadcastMessage(Object(), "OnBecameInvisible");
    ScheduleCheck(turn.byPlayer);
}

// ---- the scramble ----

void Cube::ShuffleCube() {
    // At speed 1 a turn reaches its target in its first step and finishes in the next Update.
    // StepTurn runs before StepScramble there, so each Update ends one scramble turn and starts
    // the next. With 13 draws, the first starts here and the other twelve in the following twelve
    // Updates.
    rotationSpeed = 1.0f;
    SetSecondCamera(false);
    shuffleLocked = true;
    shuffleLeft_ = rotation_count;
    if (shuffleLeft_ > 0) StepScramble();
    else EndScramble();
}

void Cube::StepScramble() {
    // Player input cannot slip in between draws: the next turn starts in the same Update that
    // finished the last, so rotationLocked is set again before pointer and keys are read.
    if (shuffleLeft_ <= 0 || rotationLocked) return;
    const FaceTurn& row = SCRAMBLE[GetEngine().Rng().Range(0, static_cast<int>(SCRAMBLE.size()))];
    RotateFace(row.face, row.axis, row.angle);
    // A draw is used up even if its face pivot is absent and no turn started, so the scramble
    // always comes to an end.
    if (--shuffleLeft_ == 0) EndScramble();
}

// Right after the last scramble turn has started; that turn still runs.
void Cube::EndScramble() {
    shuffleLeft_ = 0;
    rotationSpeed = 0.2f;
    SetSecondCamera(true);
    shuffleLocked = false;
}

// ---- the solved test ----

void Cube::CheckSolved() {
    ScheduleCheck(!shuffleLocked);
}

// byPlayer is captured now and not read when the check runs, so a scramble turn's check stays
// harmless although shuffleLocked has been cleared in the meantime.
void Cube::ScheduleCheck(bool byPlayer) {
    Invoke([this, byPlayer] { RunCheck(byPlayer); }, CHECK_DELAY);
}

int Cube::CountSolvedStickers() const {
    int count = 0;
    for (auto& h : objList)
        if (platform::SceneObject* o = h.Get())
            for (IsRendered* marked : o->GetComponents<IsRendered>()) count += marked->isSolve;
    return count;
}

// Several checks can be pending at once, as a new turn may start within the half second of delay.
// Each counts the stickers as they are when it runs; clearStarted_ lets only the first success
// through.
void Cube::RunCheck(bool byPlayer) {
    int count = CountSolvedStickers();
    GetLog().Info("count:" + std::to_string(count));
    // Only a player's turn solves, and only once per opening: scramble turns, turns of a solved cube and
    // turns made during the reward's own message would start it again.
    if (count != 4 || !byPlayer || clearStarted_) return;
    // Solved another way meanwhile (paid for with magatama): the story has its reward already.
    if (GameData* game = GameData::GetInstance(); game && game->GetEventFlg(std::string(cube_names::CLEAR_FLAG))) return;
    GetLog().Info("OKOKOKOKOK:");
    // From here on new turns are not the player's, so they no longer raise rotationCounter or pass
    // the test above.
    shuffleLocked = true;
    clearStarted_ = true;
    if (EventController* sequencer = RoomSequencer(GetEngine(), "Cube")) {
        sequencer->SetEvent(std::string(cube_names::CLEAR_EVENT), false);
        sequencer->StartEvent();
    }
}

// ---- input ----

void Cube::Update() {
    // Must come first: StepTurn compares this number with steppedIn to tell a turn started in this
    // frame from an older one.
    ++frame_;
    HandlePointer();
    HandleKeys();
    StepTurn();
    StepScramble();
}

void Cube::HandlePointer() {
    auto* input = GetEngine().GetModule<platform::InputModule>();
    if (!input) return;
    if (input->GetMouseButtonDown(0)) {
        _mouseStartPosition = input->PressPosition(0);
        // Cleared on each press, so a press that misses the cube is read by Swipe as one on empty
        // space and not as one on the previous piece.
        hitObject = {};
        if (platform::Camera* camera = PressCamera()) {
            platform::Ray ray = camera->ScreenPointToRay(_mouseStartPosition);
            // Only the cube's own colliders take a swipe, never a room object's.
            for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(GetEngine(), ray, RAY_LENGTH)) {
                platform::SceneObject& o = hit.collider->Object();
                if (!Within(o, Object())) continue;
                hitObject = o.GetHandle();
                GetLog().Info("tag:" + (o.Parent() ? o.Parent()->Name() : std::string()));
                break;
            }
        }
    }
    // Not an else branch, so a press and release within the same frame still make a swipe.
    if (input->GetMouseButtonUp(0)) {
        _mouseStopPosition = input->ReleasePosition(0);
        Swipe();
    }
}

// A swipe must pass a tenth of the screen along one axis and stay under a tenth along the other.
// On a 1000 by 600 screen the limits are 100 and 60: (150, 20) is Right, (50, 80) is Up, and the
// diagonal (150, 80) is nothing.
void Cube::Swipe() {
    glm::vec2 screen = platform::World::Of(GetEngine()).ScreenSize();
    float dx = _mouseStopPosition.x - _mouseStartPosition.x;
    float dy = _mouseStopPosition.y - _mouseStartPosition.y;
    float w = SWIPE_PART * screen.x, h = SWIPE_PART * screen.y;
    enum class Dir { None, Right, Left, Up, Down } dir = Dir::None;
    if (std::abs(dy) < h) {
        if (dx > w) dir = Dir::Right;
        else if (dx < -w) dir = Dir::Left;
    } else if (std::abs(dx) < w) {
        if (dy > h) {
            dir = Dir::Up;
            GetLog().Info("_mouseStartPosition:" + Number(_mouseStartPosition.x));
        } else if (dy < -h) {
            dir = Dir::Down;
        }
    }
    // A swipe made during a turn is dropped, not queued.
    if (dir == Dir::None || rotationLocked) return;

    platform::SceneObject* hit = hitObject.Get();
    if (dir == Dir::Right || dir == Dir::Left) {
        float angle = dir == Dir::Right ? -90.0f : 90.0f;
        if (!hit) return RotateCube('y', angle);
        float y = std::round(hit->GetTransform().WorldPosition().y);
        // The middle row has no face pivot of its own, so a sideways swipe on it does nothing.
        if (y == 0.0f) return;
        RotateFace(y < 0 ? "BottomFace" : "TopFace", 'y', angle);
    } else {
        float angle = dir == Dir::Up ? 90.0f : -90.0f;
        if (!hit) {
            if (_mouseStartPosition.x >= LEFT_EDGE_POINTS) RotateCube('x', angle);
            return;
        }
        glm::vec3 p = glm::round(hit->GetTransform().WorldPosition());
        // Vertical swipes turn a side only when the piece lies in the layer at z = -1 or beyond;
        // pieces further back are ignored.
        if (p.z > -1.0f) return;
        RotateFace(p.x < 0 ? "LeftFace" : "RightFace", 'x', angle);
    }
    // Still unlocked means RotateFace found no pivot, so no sound is played. Whole-cube turns have
    // returned above and are silent.
    if (!rotationLocked) return;
    if (SoundController* sound = SoundController::GetInstance()) sound->PlaySEWithVolume(TURN_SOUND, TURN_SOUND_VOLUME);
}

void Cube::HandleKeys() {
    auto* input = GetEngine().GetModule<platform::InputModule>();
    if (!input) return;
    for (const KeyTurn& k : KEYS) {
        // Tested for every key, because a turn started by one entry sets the lock and must end the
        // search. A swipe handled earlier in the frame also wins over the keys this way.
        if (rotationLocked) return;
        if (!input->GetKeyDown(k.key)) continue;
        if (k.face) RotateFace(k.face, k.axis, k.angle);
        else RotateCube(k.axis, k.angle);
    }
}
