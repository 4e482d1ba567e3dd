/*
 * Runs a puzzle in which blocks are dragged and turned on a grid until each stands at its correct
 * position. A SnappingUnits listens to the input module itself and casts a ray to tell whether it
 * is the block meant. A move or a turn ends in AlignToGrid, and a drag's end or a turn asks the
 * parent's CorrectValueScript to check the whole board. That board also holds dragObject, which
 * its blocks share to keep taps out during a drag. Trigger boxes on a child object count overlaps
 * and tint the block red.
 */
#include "puzzles/BlockPuzzle.h"

#include <cmath>
#include <limits>

#include "events/GameBar.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/util/Numbers.h"
#include "platform/world/Camera.h"
#include "platform/world/Grid.h"
#include "platform/world/Renderers.h"
#include "puzzles/PuzzleSupport.h"
#include "state/GameData.h"

namespace {

// The shortest text that reads back as the same float: "0.5", "2", "-1.5".
std::string Number(float value) { return platform::WriteFloat(value); }

// Whole tenths as a decimal: 25 is "2.5", -10 is "-1".
std::string Tenths(long tenths) {
    // The sign is written apart because -5 / 10 is 0 and would lose it: -5 tenths gives "-0.5".
    std::string text = tenths < 0 ? "-" : "";
    const long magnitude = tenths < 0 ? -tenths : tenths;
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
    return text;
}

void Paint(platform::SceneObject& object, const platform::Colour& colour) {
    if (auto* renderer = object.GetComponent<platform::MeshRenderer>()) renderer->color = colour;
}

}  // namespace

// ---- CorrectValueScript ----

void CorrectValueScript::CheckCorrect() {
    // Each block reports a drag's end, so this can run several times for one drag; the flag lets
    // the story event start once.
    if (puzzles::Flag(*this, SOLVED_FLAG)) return;
    for (platform::SceneObject* child : Object().Children()) {
        auto* block = child->GetComponent<SnappingUnits>();
        if (!block) continue;
        if (!block->IsCollectPosition()) {
            GetLog().Info("NGNGNG");
            return;
        }
    }
    puzzles::SetFlag(*this, SOLVED_FLAG);
    puzzles::StartStoryEvent(*this, "EVENT_PUZZLE_END");
}

// ---- DefaultMaterial ----

void DefaultMaterial::SetMaterial(const std::optional<platform::Colour>& mate) {
    Paint(Object(), mate ? *mate : default_material);
}

// ---- IntersectionTrigger ----

// Only another block's trigger counts: the blocks' own boxes and the board would make starts and
// ends that do not pair up.
void IntersectionTrigger::OnTriggerEnter(platform::BoxCollider& other) {
    if (!other.isTrigger) return;
    GetLog().Info("AAA");
    if (SnappingUnits* block = snappingScript.Get()) block->SetIntersecting(true);
}

void IntersectionTrigger::OnTriggerExit(platform::BoxCollider& other) {
    if (!other.isTrigger) return;
    GetLog().Info("CCC");
    if (SnappingUnits* block = snappingScript.Get()) block->SetIntersecting(false);
}

// ---- SnappingUnits ----

platform::Grid* SnappingUnits::GridOf() const {
    platform::SceneObject* grid = _grid.Get();
    return grid ? grid->GetComponent<platform::Grid>() : nullptr;
}

CorrectValueScript* SnappingUnits::Board() const {
    platform::SceneObject* parent = Object().Parent();
    return parent ? parent->GetComponent<CorrectValueScript>() : nullptr;
}

void SnappingUnits::Start() {
    dragListener_ = platform::InputModule::Install(GetEngine()).AddDragListener(
        [this](const platform::DragEvent& e) {
            if (e.phase == platform::DragPhase::Start)
                OnDragStart(e.pressPosition);
            else if (e.phase == platform::DragPhase::End)
                OnDragEnd();
        },
        GetHandle());
    // Only the first missing link is reported, as the later ones depend on it. Without
    // gridCollider the block cannot be dragged, since FollowPointer returns early.
    if (!_grid.Get())
        puzzles::ReportMissingPart(*this, "_grid (\"" + _grid.path + "\")");
    else if (!GridOf())
        puzzles::ReportMissingPart(*this, "Grid on " + _grid.Get()->Path());
    else if (auto* collider = _grid.Get()->GetComponent<platform::BoxCollider>())
        gridCollider = collider->HandleAs<platform::BoxCollider>();
    else
        puzzles::ReportMissingPart(*this, "BoxCollider on the grid " + _grid.Get()->Path());
    if (!Board()) puzzles::ReportMissingPart(*this, "CorrectValueScript on the block's parent");
    AlignToGrid();
    oldPosition = Object().GetTransform().WorldPosition();
    BuildTrigger();
    if (GameBar* bar = FindGameBar(GetEngine())) bar->NotActive();
    if (GameData::instance) GameData::instance->canPushUI = false;
}

void SnappingUnits::OnEnable() {
    // OnDisable keeps the tap listener, so enabling the block again must not add a second one,
    // which would handle each tap twice.
    if (tapHandler_ != 0) return;
    // The block hears every tap but those a button or another target took: a flat view's picture
    // behind the board takes taps without doing anything with them. Its own ray decides.
    tapHandler_ = platform::InputModule::Install(GetEngine()).AddTapListener(
        [this](const platform::TapInfo& tap) {
            if (platform::Component* taker = tap.receiver.Get(); taker && &taker->Object() != &Object()) return;
            OnTap(tap.event.position);
        },
        GetHandle());
}

void SnappingUnits::OnDisable() {
    // Without this a block disabled in mid-drag could follow the pointer again as soon as it is
    // enabled.
    beingDragged = false;
}

void SnappingUnits::OnDestroy() {
    if (auto* input = GetEngine().GetModule<platform::InputModule>()) {
        if (tapHandler_ != 0) input->RemoveTapListener(tapHandler_);
        if (dragListener_ != 0) input->RemoveDragListener(dragListener_);
    }
    tapHandler_ = dragListener_ = 0;
}

void SnappingUnits::BuildTrigger() {
    platform::SceneObject& child = GetEngine().CreateObject("IntersectionTrigger", &Object());
    child.SetTag("Piece");
    platform::Transform& t = child.GetTransform();
    // An identity local transform gives the child the block's own space, so each box's centre can
    // be copied as it is.
    t.localPosition = glm::vec3(0.0f);
    t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.localScale = glm::vec3(1.0f);
    std::vector<platform::BoxCollider*> boxes = Object().GetComponents<platform::BoxCollider>();
    if (boxes.empty()) puzzles::ReportMissingPart(*this, "BoxCollider on the block");
    for (platform::BoxCollider* box : boxes) {
        auto& trigger = child.AddComponent<platform::BoxCollider>();
        trigger.center = box->center;
        trigger.size = glm::vec3(TRIGGER_SIZE);
        trigger.isTrigger = true;
    }
    auto* body = GetComponent<platform::Rigidbody>();
    if (!body) body = &child.AddComponent<platform::Rigidbody>();
    body->isKinematic = false;
    body->useGravity = false;
    body->FreezeAll();
    // The way back from the child: its enter and exit events reach SetIntersecting through this
    // handle.
    child.AddComponent<IntersectionTrigger>().snappingScript = HandleAs<SnappingUnits>();
}

void SnappingUnits::AlignToGrid() {
    platform::Grid* grid = GridOf();
    if (!grid) return;
    platform::Transform& t = Object().GetTransform();
    // The footprint: the block's own boxes, as they stand turned, in grid coordinates.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    for (platform::BoxCollider* box : Object().GetComponents<platform::BoxCollider>()) {
        if (box->isTrigger) continue;
        platform::OrientedBox world = box->WorldBox();
        for (int corner = 0; corner < 8; ++corner) {
            // The three low bits of `corner` pick the signs: corner 5 (binary 101) is +x, -y, +z.
            glm::vec3 offset((corner & 1 ? 1.0f : -1.0f) * world.halfExtents.x,
                             (corner & 2 ? 1.0f : -1.0f) * world.halfExtents.y,
                             (corner & 4 ? 1.0f : -1.0f) * world.halfExtents.z);
            glm::vec3 g = grid->WorldToGrid(world.center + world.axes * offset);
            lo = glm::min(lo, g);
            hi = glm::max(hi, g);
        }
        any = true;
    }
    if (!any) {  // a block without boxes counts as one cell around its position
        glm::vec3 g = grid->WorldToGrid(t.WorldPosition());
        lo = g - 0.5f;
        hi = g + 0.5f;
    }
    glm::vec3 centre = (lo + hi) * 0.5f;
    glm::vec3 centreWorld = grid->GridToWorld(centre);
    // Align is given the size in world units, hence cellSize; its result is turned back into grid
    // units to get the shift the whole block needs.
    glm::vec3 aligned = grid->WorldToGrid(grid->Align(centreWorld, (hi - lo) * grid->cellSize));
    glm::vec3 shift = aligned - centre;
    // On the board: the footprint's bottom on the grid's plane.
    glm::vec3 position = grid->WorldToGrid(t.WorldPosition()) + shift;
    // Cancels the vertical part of the shift and brings the bottom to 0: with lo.y 0.3 and shift.y
    // 0.2 the position, already raised by 0.2, drops by 0.5, a net -0.3.
    position.y -= lo.y + shift.y;
    t.SetWorldPosition(grid->GridToWorld(position));
}

glm::vec3 SnappingUnits::GridPosition() const {
    platform::Grid* grid = GridOf();
    glm::vec3 world = Object().GetTransform().WorldPosition();
    return grid ? grid->WorldToGrid(world) : world;
}

long SnappingUnits::RoundToTenths(float value) {
    // A float near a decimal half (0.05f is 0.0500000007) counts as the half, so 0.15 and -0.05 round
    // away from zero as written, not as stored.
    double scaled = static_cast<double>(value) * 10.0;
    // 0.35f is stored as about 0.34999999 and scales to just under 3.5; the half rule below gives
    // 4 where plain rounding would give 3. 1.24 is nowhere near a half and gives 12.
    double whole = std::trunc(scaled);
    double fraction = std::abs(scaled - whole);
    if (std::abs(fraction - 0.5) < 1e-4) return static_cast<long>(whole + (scaled < 0 ? -1.0 : 1.0));
    return std::lround(scaled);
}

bool SnappingUnits::IsCollectPosition() {
    glm::vec3 g = GridPosition();
    // Whole tenths are compared so that small errors from the grid conversions rarely matter: an x
    // of 1.04 matches a correct_x of 1 (both give 10), while 1.06 gives 11 and does not.
    long x = RoundToTenths(g.x), y = RoundToTenths(g.y), z = RoundToTenths(g.z);
    GetLog().Info("x:" + Number(correct_x) + " y:" + Number(correct_y) + " z:" + Number(correct_z));
    if (x == RoundToTenths(correct_x) && y == RoundToTenths(correct_y) && z == RoundToTenths(correct_z)) return true;
    GetLog().Info("name:" + Object().Name() + "x:" + Tenths(x) + " y:" + Tenths(y) + " z:" + Tenths(z));
    return false;
}

void SnappingUnits::SetIntersecting(bool intersecting) {
    _intersecting += intersecting ? 1 : -1;
    // The look follows the count: a block leaving one of two overlaps is still red.
    TintRed(_intersecting > 0);
}

// The block's own renderer goes back to _defaultMaterial, while each part is handed an empty
// optional and restores its own default_material, so parts may differ in colour from the block.
// Only direct children with a DefaultMaterial are repainted.
void SnappingUnits::TintRed(bool intersections) {
    Paint(Object(), intersections ? _redMaterial : _defaultMaterial);
    for (platform::SceneObject* child : Object().Children())
        if (auto* part = child->GetComponent<DefaultMaterial>())
            part->SetMaterial(intersections ? std::optional(_redMaterial) : std::nullopt);
}

void SnappingUnits::SetNormalMaterial() {
    TintRed(false);
}

bool SnappingUnits::HitsSelf(glm::vec2 screen) const {
    platform::Camera* camera = platform::Camera::Main(GetEngine());
    if (!camera) return false;
    auto hit = platform::Physics::Raycast(GetEngine(), camera->ScreenPointToRay(screen), platform::Physics::INFINITE,
                                          platform::TriggerQuery::Ignore);
    // The hit must be on this very object. The boxes from BuildTrigger sit on a child, so meeting
    // one would read as a miss, which is why the ray ignores triggers.
    return hit && &hit->collider->Object() == &Object();
}

void SnappingUnits::OnTap(glm::vec2 screen) {
    CorrectValueScript* board = Board();
    // dragObject stays true for DRAG_GUARD_SECONDS after a drag, so the release that ends it is
    // not taken as a tap to turn the block.
    if (puzzles::Flag(*this, CorrectValueScript::SOLVED_FLAG) || (board && board->dragObject)) return;
    if (!HitsSelf(screen)) return;
    GetLog().Info("name:" + Object().Name());
    platform::Transform& t = Object().GetTransform();
    glm::vec3 euler = t.LocalEulerAngles();
    euler.y += 90.0f;
    t.SetLocalEulerAngles(euler);
    puzzles::PlayEffect(*this, "85", 0.5f);
    Turned();
}

// A turn changes the footprint: snapped again and checked, as a drag's end is, so a turned block sits
// on whole cells and turning the last block into place solves the board.
void SnappingUnits::Turned() {
    // Snap first: the check reads the position that AlignToGrid leaves.
    AlignToGrid();
    if (CorrectValueScript* board = Board()) board->CheckCorrect();
}

void SnappingUnits::OnDragStart(glm::vec2 screen) {
    if (puzzles::Flag(*this, CorrectValueScript::SOLVED_FLAG)) return;
    // Each block hears all drags, so dragObject is set whichever block, or none, was pressed;
    // beingDragged is for the one under the press position.
    if (CorrectValueScript* board = Board()) board->dragObject = true;
    if (HitsSelf(screen)) beingDragged = true;
}

void SnappingUnits::FixedUpdate() {
    if (!beingDragged) return;
    if (auto* input = GetEngine().GetModule<platform::InputModule>()) FollowPointer(input->MousePosition());
}

void SnappingUnits::FollowPointer(glm::vec2 screen) {
    platform::Transform& t = Object().GetTransform();
    oldPosition = t.WorldPosition();
    platform::BoxCollider* plane = gridCollider.Get();
    platform::Camera* camera = platform::Camera::Main(GetEngine());
    if (!plane || !camera) return;
    // The ray is tested against the board's collider alone, so other blocks in the way do not
    // catch it. The hit point becomes the block's position before AlignToGrid snaps it.
    auto hit = platform::Physics::Raycast(GetEngine(), camera->ScreenPointToRay(screen), platform::Physics::INFINITE,
                                          *plane);
    if (!hit) return;  // off the board: the block stays
    t.SetWorldPosition(hit->point);
    AlignToGrid();
}

void SnappingUnits::OnDragEnd() {
    beingDragged = false;
    // The guard is lifted late for OnTap's sake. The board is looked up again when the delay ends,
    // so one that is gone by then is passed over.
    Invoke(
        [this] {
            if (CorrectValueScript* board = Board()) board->dragObject = false;
        },
        DRAG_GUARD_SECONDS);
    if (CorrectValueScript* board = Board()) board->CheckCorrect();
    puzzles::PlayEffect(*this, "85", 0.2f);
}
