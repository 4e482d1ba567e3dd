#pragma once

#include <string>

namespace platform {
class Engine;
}

// Draws the background of the current view (GameData::SceneString): a panorama (camera inside the
// textured sphere "View/Sphere") or a flat picture on "FullImgCanvas/Image", and instantiates the view's
// touch-target template. Runs whenever the story scene starts, before the sequencer builds the room.
class ViewSetup {
public:
    static constexpr const char* TOUCH_PREFAB_PATH = "Prefab/Touch/";
    static constexpr const char* BACKGROUND_PATH = "Background/";
    static constexpr const char* FLAT_ATLAS = "Background/Background";
    static constexpr const char* FLAT_ATLAS_2 = "Background/Background2";

    static void SetBackground(platform::Engine& engine);
};
