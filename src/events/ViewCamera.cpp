/*
 * Finds the camera and its rig by path on every call and keeps no pointer to either, so a scene
 * that lacks one of them makes a call do less instead of fail.
 */
#include "events/ViewCamera.h"

#include "platform/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/world/Camera.h"

namespace view_camera {

platform::Camera* MainCamera(platform::Engine& engine) {
    platform::SceneObject* object = engine.Find(MAIN_CAMERA);
    return object ? object->GetComponent<platform::Camera>() : nullptr;
}

void Reset(platform::Engine& engine, float fieldOfView, std::optional<float> yaw) {
    if (platform::Camera* camera = MainCamera(engine)) camera->fieldOfView = fieldOfView;
    if (platform::SceneObject* rig = engine.Find(RIG)) {
        const glm::vec3 euler = rig->GetTransform().LocalEulerAngles();
        // Pitch is zeroed either way: from (20, 90, 5), no yaw gives (0, 90, 5) and a yaw of 30
        // gives (0, 30, 0).
        rig->GetTransform().SetLocalEulerAngles(yaw ? glm::vec3(0.0f, *yaw, 0.0f) : glm::vec3(0.0f, euler.y, euler.z));
    }
}

void Shake(platform::Engine& engine, platform::SceneObject* canvas, double amplitude, double seconds) {
    if (canvas) engine.BroadcastMessage(*canvas, "Shake");
    if (platform::SceneObject* camera = engine.Find(MAIN_CAMERA))
        platform::Tween::ShakePosition(
            *camera, platform::TweenArgs().Set("x", amplitude).Set("y", amplitude).Set("time", seconds));
}

}  // namespace view_camera
