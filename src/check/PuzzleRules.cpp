// What the puzzles' components in templates name: the cube reads its flag when it opens and starts
// its event when solved.
#include "check/Context.h"
#include "check/Rules.h"
#include "puzzles/CubeNames.h"

namespace check {
namespace {

void Check(Context&) {}

void CubeNamesOf(Context& c, const ComponentAt& at) {
    c.ReadCondition(at.name, std::string(cube_names::CLEAR_FLAG), "Cube: ");
    c.StartsEvent(at.name, std::string(cube_names::CLEAR_EVENT), 1, "Cube: ");
}

constexpr std::array<ComponentRule, 1> COMPONENTS = {{{"Cube", CubeNamesOf}}};

}  // namespace

constinit const Rules PUZZLE_RULES = {"puzzles", Check, {}, {}, COMPONENTS};

}  // namespace check
