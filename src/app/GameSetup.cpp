#include "app/GameSetup.h"

#include "app/DevCommands.h"
#include "app/DrawCommands.h"
#include "app/EventCommands.h"
#include "app/HostCommands.h"
#include "app/InputCommands.h"
#include "app/NetCommands.h"
#include "app/ShareCommands.h"
#include "app/Runner.h"
#include "app/SoundCommands.h"
#include "app/StateCommands.h"
#include "debug/DebugTypes.h"
#include "app/ViewCommands.h"
#include "events/touch/RoomTypes.h"
#include "minigame/MiniGameTypes.h"
#include "online/OnlineTypes.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/host/HostBridge.h"
#include "platform/input/InputModule.h"
#include "platform/tween/Tween.h"
#include "platform/world/World.h"
#include "publisher/PublisherTypes.h"
#include "puzzles/PuzzleTypes.h"
#include "events/EventTypes.h"
#include "share/ShareTypes.h"
#include "sound/SoundTypes.h"
#include "state/StateTypes.h"
#include "ui/PopupTypes.h"
#include "ui/UiBarTypes.h"
#include "title/TitleTypes.h"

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
    RegisterEventTypes(r);
    RegisterSoundTypes(r);
    RegisterUiBarTypes(r);
    RegisterPopupTypes(r);
    RegisterRoomTypes(r);
    RegisterTitleTypes(r);
    RegisterShareTypes(r);
    RegisterPuzzleTypes(r);
    RegisterMiniGameTypes(r);  // after the room types: its event templates share their hooks
    RegisterDebugTypes(r);
    InstallPublisher(engine);  // the label types plus the publisher's services
    RegisterOnlineTypes(r);
    InstallAdverts(engine);  // the host bridge's events to the advert components
}

void InstallRunnerCommands(platform::Engine& engine, ScriptRunner& runner) {
    InstallInputCommands(engine, runner);
    InstallStateCommands(engine, runner);
    InstallEventCommands(engine, runner);
    InstallSoundCommands(engine, runner);
    platform::InstallHeadlessHost(engine);  // the runner stands in for the host application
    InstallHostCommands(engine, runner);
    InstallDrawCommands(engine, runner);
    InstallDevCommands(engine, runner);
    InstallNetCommands(engine, runner);
    InstallViewCommands(engine, runner);
    InstallShareCommands(engine, runner);
}

}  // namespace app
