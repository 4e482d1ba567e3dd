/*
 * Adds a script command that sets an event by key and starts it on a component of the Manager
 * object. A MiniGameManager is looked for first and an EventController is the fallback, so a
 * Manager holding both uses the mini game. The argument check accepts true or false for touch, and
 * the handler reads a missing touch argument as false.
 */
#include "app/EventCommands.h"

#include "app/Runner.h"
#include "events/EventController.h"
#include "minigame/MiniGameManager.h"

namespace app {

void InstallEventCommands(platform::Engine& engine, ScriptRunner& runner) {
    runner.AddCommand(
        "event", 1, 2,
        [&engine](const ScriptLine& l) {
            platform::SceneObject* manager = engine.Find("Manager");
            // The mini game's controller has no touch argument: its events always close the gates.
            if (auto* miniGame = manager ? manager->GetComponent<MiniGameManager>() : nullptr) {
                if (l.args.size() > 1) return CommandResult::Fail("the mini game's events take no touch argument");
                // When SetEvent returns false, StartEvent is not called and the command still
                // reports Ok.
                if (miniGame->SetEvent(l.args[0])) miniGame->StartEvent();
                return CommandResult::Ok();
            }
            EventController* events = manager ? manager->GetComponent<EventController>() : nullptr;
            if (!events)
                return CommandResult::Fail("there is no active Manager with an EventController or a MiniGameManager");
            events->SetEvent(l.args[0], l.args.size() > 1 && l.args[1] == "true");
            events->StartEvent();
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) -> std::string {
            if (l.args.size() > 1 && l.args[1] != "true" && l.args[1] != "false")
                return "the touch argument is true or false, not " + l.args[1];
            return {};
        });
}

}  // namespace app
