#include "app/GameSetup.h"

#include "app/Runner.h"
#include "app/demo/DemoComponents.h"
#include "platform/Engine.h"

namespace app {

void RegisterAllTypes(platform::Engine& engine) {
    platform::Registry& r = engine.Types();
    demo::RegisterDemoTypes(r);
}

void InstallRunnerCommands(platform::Engine& engine, ScriptRunner& runner) {
    (void)engine;
    (void)runner;
}

}  // namespace app
