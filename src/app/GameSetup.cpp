#include "app/GameSetup.h"

#include "app/DrawCommands.h"
#include "app/InputCommands.h"
#include "app/Runner.h"
#include "app/SoundCommands.h"
#include "app/StateCommands.h"
#include "app/demo/DemoComponents.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/input/InputModule.h"
#include "platform/tween/Tween.h"
#include "platform/world/World.h"
#include "sound/SoundTypes.h"
#include "state/StateTypes.h"

namespace app {

void RegisterAllTypes(platform::Engine& engine) {
    platform::Registry& r = engine.Types();
    // The engine layer.
    platform::RegisterTweenTypes(r);
    platform::RegisterAnimTypes(r);
    platform::InstallWorld(engine);  // types plus the physics and visibility modules
    platform::InstallInput(engine);  // widget and input types plus the input module
    // The game.
    RegisterStateTypes(r);
    RegisterSoundTypes(r);
    // Engine demonstrations and test fixtures.
    demo::RegisterDemoTypes(r);
}

void InstallRunnerCommands(platform::Engine& engine, ScriptRunner& runner) {
    InstallInputCommands(engine, runner);
    InstallStateCommands(engine, runner);
    InstallSoundCommands(engine, runner);
    InstallDrawCommands(engine, runner);
}

}  // namespace app
