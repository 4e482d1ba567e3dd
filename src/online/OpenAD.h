#pragma once

#include <functional>
#include <string>

namespace platform {
class Engine;
}

// The publisher's advertising hooks: actions passed to the host application by name, through the
// engine's host bridge (an error says what was not sent when there is none).
namespace OpenAD {

// Calls the action on the host's current activity; openBanner is not used.
void YSAD(platform::Engine& engine, const std::string& actionName, bool openBanner);
// Logs actionName + " 播放广告", then the same call.
void YSAD(platform::Engine& engine, const std::string& actionName);
// The same call as YSAD. The host reports no finished video, so the reward is handed over but never
// run here.
void ADVideo(platform::Engine& engine, const std::string& actionName, const std::function<void()>& action);

}  // namespace OpenAD
