#include "online/OpenAD.h"

#include "platform/Engine.h"
#include "platform/host/HostBridge.h"

namespace {
// The one-argument form's line after the action's name; only code calls the hooks, so no manual quotes it.
constexpr const char* PLAYING_AD = " 播放广告";
}  // namespace

namespace OpenAD {

void YSAD(platform::Engine& engine, const std::string& actionName, bool /*openBanner*/) {
    platform::CallHostMethod(engine, actionName);
}

void YSAD(platform::Engine& engine, const std::string& actionName) {
    engine.GetLog().Info(actionName + PLAYING_AD);
    platform::CallHostMethod(engine, actionName);
}

void ADVideo(platform::Engine& engine, const std::string& actionName, const std::function<void()>& /*action*/) {
    platform::CallHostMethod(engine, actionName);
}

}  // namespace OpenAD
