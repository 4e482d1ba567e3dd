#pragma once

#include <string>
#include <vector>

#include "state/Tables.h"

namespace platform {
class Engine;
}

// What the developer scene list offers, whichever way it is reached (the list screen, the runner, the
// window's overlay): the views of the scene table and the jump into one of them with what the story
// would have granted by then (the developer table DBGData).
namespace debug {

// The views of "Xml/Data/SceneData" in table order, one per key (its first row). Empty when the table
// does not load (its fault is logged by the loader). The rows belong to the resource store.
std::vector<const SceneData::Param*> Views(platform::Engine& engine);

// One grant of DBGData, in the order a jump applies it.
struct Grant {
    enum class Kind { Flag, Item, Archive };
    Kind kind;
    std::string key;
};
const char* KindName(Grant::Kind kind);  // "flag", "item", "archive"

// The grants for a view: every DBGData row of the key in table order, each row's flags first, then
// its archives and items (empty entries are skipped).
std::vector<Grant> GrantsOf(platform::Engine& engine, const std::string& sceneKey);

// The jump: the view becomes the saved one, flags, items, archives and the held item are reset, the
// view's grants applied, the environmental loop stopped and "test" loaded with "game" (at the end of
// the step). Returns the empty text, or why nothing was changed (a key the scene table lacks, no game
// state, nothing to carry the scene parameter).
std::string JumpTo(platform::Engine& engine, const std::string& sceneKey);

}  // namespace debug
