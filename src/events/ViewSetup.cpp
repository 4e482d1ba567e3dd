/*
 * Turns the current scene key into a drawn background. SetBackground looks the key up in the scene
 * table, DrawView takes the flat or the panorama path by the row alone, and both paths end by
 * swapping the previous view's touch template for the new one. The handle to that template is the
 * state kept between calls, held as a service of the engine. A missing sphere or picture is logged
 * and the touch template is still attempted.
 */
#include "events/ViewSetup.h"

#include <memory>

#include "events/LogMarkers.h"
#include "events/ViewCamera.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "platform/world/Renderers.h"
#include "state/GameData.h"

namespace log_marker = events::log_marker;

namespace {

// The touch template the last set-up of this engine made. Drawing again in the same scene (the new-game
// popup over the title) replaces it, so the old view's targets cannot be tapped over the new picture.
struct LastTouchTemplate {
    // Emptied before each new attempt and set again only from an instantiated template, so after a
    // failed load the next set-up finds nothing to destroy.
    platform::Handle<platform::SceneObject> object;
};

platform::Image* FullImagePicture(platform::Engine& engine) {
    platform::SceneObject* canvas = engine.Find("FullImgCanvas");
    platform::SceneObject* image = canvas ? canvas->FindChild("Image") : nullptr;
    return image ? image->GetComponent<platform::Image>() : nullptr;
}

// The store names the file it could not read; this line names the view that wanted it.
void InstantiateTouchTemplate(platform::Engine& engine, const SceneData::Param& row, std::string_view folder,
                              platform::SceneObject* parent, int siblingIndex) {
    auto* last = engine.GetService<LastTouchTemplate>();
    if (!last) {
        engine.SetService(std::make_shared<LastTouchTemplate>());
        last = engine.GetService<LastTouchTemplate>();
    }
    // The old template goes before the new row's touch_prefab is looked at, so a view without a
    // template still loses the previous view's targets. One already being destroyed is left alone.
    if (platform::SceneObject* previous = last->object.Get(); previous && !previous->IsDestroying())
        engine.Destroy(*previous);
    last->object = {};
    if (row.touch_prefab.empty()) return;
    // Plain joining, so the folder must bring its own slash: "Prefab/Touch/" and "Room" give
    // "Prefab/Touch/Room".
    std::string path = std::string(folder) + row.touch_prefab;
    if (!parent) {
        engine.GetLog().Error(row.scene_key + ": no parent for the touch template " + path);
        return;
    }
    platform::SceneObject* touch = engine.Instantiate(path, parent).Get();
    last->object = touch ? touch->GetHandle() : platform::Handle<platform::SceneObject>{};
    if (!touch) {
        engine.GetLog().Error(row.scene_key + ": touch template " + path + " did not load");
        return;
    }
    // A negative index, as the panorama passes, keeps the place the template got when it was
    // instantiated.
    if (siblingIndex >= 0) touch->SetSiblingIndex(siblingIndex);
}

void SetPanorama(platform::Engine& engine, const SceneData::Param& row, std::string_view touchFolder) {
    platform::Log& log = engine.GetLog();
    log.Info(log_marker::PANORAMA_VIEW);
    // A yaw is passed for every panorama row, so Reset also clears any roll left on the rig.
    view_camera::Reset(engine, static_cast<float>(row.camera_fov), static_cast<float>(row.camera_rotate));
    const std::string texture = events::BackgroundPath(row.texture_name);
    platform::SceneObject* sphereObject = engine.Find("View/Sphere");
    auto* sphere = sphereObject ? sphereObject->GetComponent<platform::PanoramaSphere>() : nullptr;
    if (sphere) {
        sphere->SetTexture(texture);
        // The outcome is read back from the sphere, since a texture can be present and still have
        // no file behind it.
        const platform::Texture* loaded = sphere->LoadedTexture();
        if (!loaded || !loaded->hasFile) log.Warning(row.scene_key + ": no picture file for " + texture);
    } else {
        log.Error(row.scene_key + ": no \"View/Sphere\" with a PanoramaSphere for " + texture);
    }
    if (platform::Image* picture = FullImagePicture(engine)) picture->SetEnabled(false);
    InstantiateTouchTemplate(engine, row, touchFolder, engine.Find("View"), -1);
}

void SetFlat(platform::Engine& engine, const SceneData::Param& row, std::string_view touchFolder) {
    platform::Log& log = engine.GetLog();
    log.Info(log_marker::FLAT_VIEW);
    if (platform::SceneObject* rig = engine.Find(view_camera::RIG)) rig->SetActive(false);
    if (platform::SceneObject* view = engine.Find("View")) view->SetActive(false);
    platform::Image* picture = FullImagePicture(engine);
    if (!picture) {
        log.Error(row.scene_key + ": no \"FullImgCanvas/Image\" for the flat picture " + row.texture_name);
    } else {
        const platform::SpriteSheet* sheet = engine.Resources().FindSpriteSheet(
            {ViewSetup::FLAT_ATLAS, ViewSetup::FLAT_ATLAS_2}, row.texture_name);
        if (sheet) {
            picture->SetSprite(*sheet, row.texture_name);
        } else {
            // The picture is enabled below in either case; without the clearing, the previous
            // view's sprite would show as if it belonged to this row.
            picture->ClearSprite();
            log.Error(row.scene_key + ": sprite \"" + row.texture_name + "\" is in neither " +
                      ViewSetup::FLAT_ATLAS + " nor " + ViewSetup::FLAT_ATLAS_2);
        }
        picture->SetEnabled(true);
    }
    platform::SceneObject* canvas = engine.Find("FullImgCanvas");
    // Just above the background picture, below whatever events put on the canvas.
    InstantiateTouchTemplate(engine, row, touchFolder, canvas, 1);
}

}  // namespace

void ViewSetup::SetBackground(platform::Engine& engine) {
    GameData* gameData = GameData::instance;
    if (!gameData) {
        engine.GetLog().Error("view set-up: no GameData");
        return;
    }
    const std::string& key = gameData->SceneString();
    if (key.empty()) {
        engine.GetLog().Error(log_marker::EMPTY_SCENE_KEY);
        return;
    }
    // An unknown key is logged as information, not as an error, and leaves the background and
    // touch template as they were.
    const SceneData::Param* row = gameData->scene_dic.Find(key);
    if (!row) {
        engine.GetLog().Info(log_marker::NO_SUCH_VIEW + key);
        return;
    }
    DrawView(engine, *row, TOUCH_PREFAB_PATH);
}

// Needs no GameData: a caller holding a row of its own can draw it directly.
void ViewSetup::DrawView(platform::Engine& engine, const SceneData::Param& row, std::string_view touchFolder) {
    if (row.IsFlat())
        SetFlat(engine, row, touchFolder);
    else
        SetPanorama(engine, row, touchFolder);
}
