#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Engine;
struct Template;
}  // namespace platform

namespace app {

// The resource path under which the previewed picture is found.
inline constexpr const char* PREVIEW_PICTURE = "Preview/panorama";

// Builds the preview of an equirectangular picture in place of the first scene: the game's camera rig
// ("CameraObject" turned by dragging, "Main Camera" as the game's scene sets it) inside the panorama
// sphere ("View/Sphere") showing the file, and the game state the rig asks whether taps count. Returns
// the scene's template (keep it while the scene lives), or null with the reason in `error`.
std::unique_ptr<platform::Template> StartPanoramaPreview(platform::Engine& engine, const std::filesystem::path& file,
                                                         std::string& error);

}  // namespace app
