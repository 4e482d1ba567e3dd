#include "app/ViewCommands.h"

#include "app/Runner.h"
#include "events/ViewCamera.h"
#include "events/view/ViewControls.h"
#include "platform/Engine.h"
#include "platform/util/Numbers.h"

namespace app {

void InstallViewCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand(
        "turn", 1, 1,
        [&engine](const ScriptLine& l) {
            platform::SceneObject* rig = engine.Find(view_camera::RIG);
            if (!rig) return CommandResult::Fail(std::string("there is no active ") + view_camera::RIG);
            // A coasting turn would move it on in the next frame.
            if (auto* turning = rig->GetComponent<RotateCameraScript>()) turning->orbitSpeedY = 0.0f;
            rig->GetTransform().SetLocalEulerAngles({0.0f, float(*platform::ReadReal(l.args[0])), 0.0f});
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) -> std::string {
            if (platform::ReadReal(l.args[0])) return {};
            return "DEGREES is a number, not " + l.args[0];
        });
}

}  // namespace app
