#include "app/PanoramaPreview.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/scene/Template.h"

namespace app {
namespace {

// As the story scene ("test") has them: the rig, its camera and the sphere; the game state so that the
// rig's drag is taken (its touch gate is open).
const char* PREVIEW_SCENE = R"({"objects": [
  {"name": "GameData", "components": [{"type": "GameData"}, {"type": "SaveDataManager"}]},
  {"name": "CameraObject", "components": [{"type": "RotateCameraScript"}], "children": [
    {"name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "CameraScript"}]}]},
  {"name": "View", "children": [
    {"name": "Sphere", "components": [{"type": "PanoramaSphere", "radius": 10, "texture": "Preview/panorama"}]}]}]})";

}  // namespace

std::unique_ptr<platform::Template> StartPanoramaPreview(platform::Engine& engine, const std::filesystem::path& file,
                                                         std::string& error) {
    if (!engine.Resources().AddPictureFile(PREVIEW_PICTURE, file, error)) return nullptr;
    auto scene = platform::ParseTemplate(nlohmann::json::parse(PREVIEW_SCENE), "the panorama preview", true,
                                         engine.Types(), engine.GetLog());
    if (!scene) {
        error = "the panorama preview cannot be built (see the log)";
        return nullptr;
    }
    engine.Instantiate(*scene, nullptr, true);
    return scene;
}

}  // namespace app
