/*
 * Thin wrappers that send an action name to the host application through the host bridge.
 */
#include "online/OpenAD.h"

#include "platform/Engine.h"
#include "platform/host/HostBridge.h"

namespace OpenAD {

void YSAD(platform::Engine& engine, const std::string& actionName, bool /*openBanner*/) {
    platform::CallHostMethod(engine, actionName);
}

void YSAD(platform::Engine& engine, const std::string& actionName) {
    engine.GetLog().Info(actionName + " 播放广告");
    platform::CallHostMethod(engine, actionName);
}

// The callback is left unnamed because nothing here calls it; callers must not wait for it.
void ADVideo(platform::Engine& engine, const std::string& actionName, const std::function<void()>& /*action*/) {
    platform::CallHostMethod(engine, actionName);
}

}  // namespace OpenAD
