#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace platform {

// A rectangular grid placed by its object's position and rotation (the object's scale does not
// change the cells). Grid coordinates count cells from the grid's origin: cell corners have whole
// coordinates, cell centres halves (cell (0, 0, 0) spans 0..1 on each axis, centre 0.5).
class Grid : public Component {
public:
    glm::vec3 cellSize{1.0f};  // world units along the grid's x, y, z

    // World point to grid coordinates (fractions kept) and back.
    glm::vec3 WorldToGrid(glm::vec3 world) const;
    glm::vec3 GridToWorld(glm::vec3 grid) const;
    // The cell that contains a world point, and the world centre of a cell.
    glm::ivec3 WorldToCell(glm::vec3 world) const;
    glm::vec3 CellToWorld(glm::ivec3 cell) const;
    // Snaps a world point to the centre of its cell.
    glm::vec3 Align(glm::vec3 world) const;
    // Snaps a world point that is the centre of something `extent` world units large (along the
    // grid's axes): along an axis it covers an odd number of cells it goes to a cell centre, along one
    // it covers an even number to a cell corner, so the thing fills whole cells.
    glm::vec3 Align(glm::vec3 world, glm::vec3 extent) const;

    void Awake() override;
};

}  // namespace platform
