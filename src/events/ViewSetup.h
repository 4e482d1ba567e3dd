#pragma once

#include <string>
#include <string_view>

#include "events/ResourcePaths.h"
#include "state/Tables.h"

namespace platform {
class Engine;
}

// Draws the background of the current view (GameData::SceneString): a panorama (camera inside the
// textured sphere "View/Sphere") or a flat picture on "FullImgCanvas/Image", and instantiates the view's
// touch-target template. Runs whenever the story scene starts, before the sequencer builds the room.
class ViewSetup {
public:
    static constexpr const char* TOUCH_PREFAB_PATH = "Prefab/Touch/";
    // The flat views' sheets, the first that has the sprite.
    static inline const std::string FLAT_ATLAS = events::BackgroundPath("Background");
    static inline const std::string FLAT_ATLAS_2 = events::BackgroundPath("Background2");

    static void SetBackground(platform::Engine& engine);
    // Draws one view's row, its touch template taken from `touchFolder` + touch_prefab (the mini game
    // keeps its own folder).
    static void DrawView(platform::Engine& engine, const SceneData::Param& row, std::string_view touchFolder);
};
