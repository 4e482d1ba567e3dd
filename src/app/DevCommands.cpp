#include "app/DevCommands.h"

#include "app/DevTools.h"
#include "app/Runner.h"
#include "debug/SceneList.h"
#include "platform/Engine.h"

namespace app {
namespace {

// A requested load is carried out at the end of the next step; the bound only keeps a faulty engine
// from hanging the script.
constexpr int MAX_LOAD_FRAMES = 10;

// Frames until the requested load is carried out, then one more: the new scene's Start phase, where
// the story's view is set up.
CommandResult UntilSetUp(platform::Engine& engine, ScriptRunner& runner, const std::string& what) {
    for (int i = 0; i < MAX_LOAD_FRAMES && engine.SceneLoadPending(); ++i) runner.Frames(1);
    if (engine.SceneLoadPending())
        return CommandResult::Fail(what + " was not carried out in " + std::to_string(MAX_LOAD_FRAMES) + " frames");
    runner.Frames(1);
    return CommandResult::Ok();
}

}  // namespace

void InstallDevCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand("dev-list", 0, 0, [&engine, &runner](const ScriptLine&) {
        for (const SceneData::Param* view : debug::Views(engine))
            runner.Out() << view->scene_key << '\t' << view->scene_content << '\n';
        runner.Out().flush();
        return CommandResult::Ok();
    });

    runner.AddCommand("dev-jump", 1, 1, [&engine, &runner](const ScriptLine& l) {
        std::string why = DevTools::Of(engine).JumpTo(l.args[0]);
        if (!why.empty()) return CommandResult::Fail(why);
        return UntilSetUp(engine, runner, "the jump to " + l.args[0]);
    });

    runner.AddCommand("dev-reload", 0, 0, [&engine, &runner](const ScriptLine&) {
        DevTools::ReloadOutcome outcome = DevTools::Of(engine).ReloadContent();
        if (!outcome.reloaded) {
            std::string why = "the content no longer loads (" + std::to_string(outcome.errors) +
                              " error(s)); the old content stays in play:";
            for (const std::string& f : outcome.findings) why += "\n  " + f;
            return CommandResult::Fail(why);
        }
        return UntilSetUp(engine, runner, "the reload of " + outcome.scene);
    });
}

}  // namespace app
