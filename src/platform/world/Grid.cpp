/*
 * Converts between world points and cell coordinates in the frame of the grid object, with both
 * directions using the same corrected cell size so that they undo each other, and builds cell
 * lookup and snapping on that pair.
 */
#include "platform/world/Grid.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace platform {

namespace {

glm::vec3 SafeCell(glm::vec3 size) {
    // A zero or negative cell cannot divide space; one unit stands in rather than dividing by zero.
    for (int i = 0; i < 3; ++i)
        if (!(size[i] > 0.0f)) size[i] = 1.0f;
    return size;
}

}  // namespace

void Grid::Awake() {
    // This only reports the fault; cellSize keeps its value and SafeCell corrects a copy on each
    // use.
    if (!(cellSize.x > 0.0f && cellSize.y > 0.0f && cellSize.z > 0.0f))
        GetLog().Error("Grid on " + Object().Path() +
                       ": cellSize must be positive on every axis; a faulty axis counts as 1");
}

glm::vec3 Grid::WorldToGrid(glm::vec3 world) const {
    const Transform& t = Object().GetTransform();
    // The conjugate inverts a rotation only for a unit quaternion, hence the normalisation.
    glm::vec3 local = glm::conjugate(glm::normalize(t.WorldRotation())) * (world - t.WorldPosition());
    return local / SafeCell(cellSize);
}

glm::vec3 Grid::GridToWorld(glm::vec3 grid) const {
    const Transform& t = Object().GetTransform();
    return t.WorldPosition() + glm::normalize(t.WorldRotation()) * (grid * SafeCell(cellSize));
}

glm::ivec3 Grid::WorldToCell(glm::vec3 world) const {
    // Floor, unlike truncation, puts -0.2 in cell -1 instead of cell 0.
    return glm::ivec3(glm::floor(WorldToGrid(world)));
}

glm::vec3 Grid::CellToWorld(glm::ivec3 cell) const {
    return GridToWorld(glm::vec3(cell) + 0.5f);
}

glm::vec3 Grid::Align(glm::vec3 world) const {
    return CellToWorld(WorldToCell(world));
}

glm::vec3 Grid::Align(glm::vec3 world, glm::vec3 extent) const {
    glm::vec3 cell = SafeCell(cellSize);
    glm::vec3 g = WorldToGrid(world);
    for (int i = 0; i < 3; ++i) {
        // With unit cells and grid coordinate 3.4, extent 2 snaps to 3 and fills 2..4, while
        // extent 3 snaps to 3.5 and fills 2..5. An extent that rounds to zero cells goes to a
        // centre.
        long cells = std::lround(std::abs(extent[i]) / cell[i]);
        if (cells % 2 == 0 && cells > 0)
            g[i] = std::round(g[i]);
        else
            g[i] = std::floor(g[i]) + 0.5f;
    }
    return GridToWorld(g);
}

}  // namespace platform
