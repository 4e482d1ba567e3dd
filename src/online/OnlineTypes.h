#pragma once

namespace platform {
class Engine;
class Registry;
}  // namespace platform

// The online components content may name: the game server client "Client", the advert components
// (AdScript, AdSdkUtility, Add30AD, AddADManager, JumpSceneOpenAD, ButtonOpenAD) and the advert
// interval TimerController.
void RegisterOnlineTypes(platform::Registry& r);

// The host bridge's events handed to the advert components, and OpenAD's waiting rewards dropped at
// shutdown.
void InstallAdverts(platform::Engine& engine);
