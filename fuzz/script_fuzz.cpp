// The script reader and the runner's check of every line, as the program runs them before anything
// else: a script is accepted or refused with the reason; nothing may crash or throw.
#include <sstream>

#include "FuzzSupport.h"
#include "app/GameSetup.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "platform/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static platform::Engine engine(platform::EngineOptions{.contentRoot = fuzz_support::ScratchDir()});
    static std::ostringstream out;
    static app::ScriptRunner* runner = [] {
        app::RegisterAllTypes(engine);
        auto* r = new app::ScriptRunner(engine, out, 60);
        app::InstallRunnerCommands(engine, *r);
        return r;
    }();
    std::string error;
    auto lines = app::ParseScript(std::string(fuzz_support::AsText(data, size)), error);
    if (lines) runner->Check(*lines);
    return 0;
}
