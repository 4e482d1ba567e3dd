#pragma once

#include <optional>

namespace platform {
class Camera;
class Engine;
class SceneObject;
}  // namespace platform

// The view's camera: the rig "CameraObject" turns, its child "Main Camera" frames the view. Shared by the
// view set-up, the sequencer's camera commands and the event templates.
namespace view_camera {

constexpr const char* RIG = "CameraObject";
constexpr const char* MAIN_CAMERA = "CameraObject/Main Camera";

// The main camera's Camera, or null.
platform::Camera* MainCamera(platform::Engine& engine);

// The view's framing: the main camera's field of view, and the rig at pitch 0 with the given yaw and
// roll 0, or keeping its yaw and roll when no yaw is given.
void Reset(platform::Engine& engine, float fieldOfView, std::optional<float> yaw);

// "Shake" to the canvas (the pictures that shake themselves listen to it), and the main camera's
// position shaken by `amplitude` in x and y for `seconds`.
void Shake(platform::Engine& engine, platform::SceneObject* canvas, double amplitude, double seconds);

}  // namespace view_camera
