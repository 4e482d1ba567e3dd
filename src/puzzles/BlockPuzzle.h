#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/world/Physics.h"

namespace platform {
class Grid;
struct DragEvent;
}  // namespace platform

// The mortuary's block board: blocks dragged over a grid and turned by taps, solved when every block
// stands on its own target cell. Blocks are the board's direct children.
class CorrectValueScript : public platform::Component {
public:
    static constexpr const char* SOLVED_FLAG = "FLG_MORTUARY_CLEAR_PUZZLE";

    // A drag is in progress or ended less than 0.2 s ago (its release is no tap).
    bool dragObject = false;

    void CheckCorrect();
};

// A part of a block with a look of its own, given back when the block stops overlapping.
class DefaultMaterial : public platform::Component {
public:
    platform::Colour default_material;

    // Puts `mate` on the part's renderer, or its own look when there is none.
    void SetMaterial(const std::optional<platform::Colour>& mate);
};

class SnappingUnits;

// On a block's overlap trigger: tells the block when its trigger starts or stops overlapping another
// block's trigger.
class IntersectionTrigger : public platform::Component, public platform::TriggerListener {
public:
    platform::Handle<SnappingUnits> snappingScript;

    void OnTriggerEnter(platform::BoxCollider& other) override;
    void OnTriggerExit(platform::BoxCollider& other) override;
};

// One block: follows the pointer over the board's grid, snaps to its cells, turns a quarter on a tap.
// Materials here are the colours of the block's renderers.
class SnappingUnits : public platform::Component {
public:
    static constexpr float TRIGGER_SIZE = 0.8f;
    static constexpr double DRAG_GUARD_SECONDS = 0.2;

    platform::ObjectRef _grid;
    platform::Handle<platform::BoxCollider> gridCollider;
    float correct_x = 0, correct_y = 0, correct_z = 0;
    bool beingDragged = false;
    glm::vec3 oldPosition{0.0f};
    platform::Colour _defaultMaterial;
    platform::Colour _redMaterial{1.0f, 0.2f, 0.2f, 1.0f};
    int _intersecting = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    bool IsCollectPosition();
    void SetIntersecting(bool intersecting);
    void TintRed(bool intersections);
    void SetNormalMaterial();

    // Snaps the block's turned footprint to the grid's cells and sets it on the board.
    void AlignToGrid();
    // The block's position in grid coordinates.
    glm::vec3 GridPosition() const;
    // Tenths, halves away from zero; the check compares these.
    static long RoundToTenths(float value);

    // The gesture facility's events (public for the benchmarks and tests).
    void OnTap(glm::vec2 screen);
    void OnDragStart(glm::vec2 screen);
    void OnDragEnd();
    // One physics step of a drag: onto the board's plane under the screen point, snapped.
    void FollowPointer(glm::vec2 screen);

private:
    platform::Grid* GridOf() const;
    CorrectValueScript* Board() const;
    bool HitsSelf(glm::vec2 screen) const;
    void BuildTrigger();
    void Turned();

    int dragListener_ = 0;
    int tapHandler_ = 0;
};
