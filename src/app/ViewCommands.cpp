#include "app/ViewCommands.h"

#include <limits>

#include "app/Numbers.h"
#include "app/Runner.h"
#include "events/ViewCamera.h"
#include "events/view/ViewControls.h"
#include "platform/Engine.h"

namespace app {

namespace {
// The yaw is a float: any angle it holds.
constexpr double MAX_DEGREES = std::numeric_limits<float>::max();
}  // namespace

void InstallViewCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand(
        "turn", 1, 1,
        [&engine](const ScriptLine& l) {
            platform::SceneObject* rig = engine.Find(view_camera::RIG);
            if (!rig) return CommandResult::Fail(std::string("there is no active ") + view_camera::RIG);
            // A coasting turn would move it on in the next frame.
            if (auto* turning = rig->GetComponent<RotateCameraScript>()) turning->orbitSpeedY = 0.0f;
            rig->GetTransform().SetLocalEulerAngles({0.0f, float(*ReadReal(l.args[0], -MAX_DEGREES, MAX_DEGREES).value), 0.0f});
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) -> std::string {
            const NumberRead<double> v = ReadReal(l.args[0], -MAX_DEGREES, MAX_DEGREES);
            return v.value ? std::string() : "DEGREES: " + v.error;
        });
}

}  // namespace app
