#include "online/OpenAD.h"

#include <algorithm>
#include <array>

#include "platform/Engine.h"
#include "platform/host/HostBridge.h"

namespace {
// The one-argument form's line after the action's name; only code calls the hooks, so no manual quotes it.
constexpr const char* PLAYING_AD = " 播放广告";

constexpr std::array<std::string_view, 13> ACTION_NAMES = {
    "OpenPlayScene", "Show30s",     "HomePage",    "WatchVideoAddMagatama", "OpenPaus", "OpenGameUI",
    "PlayerDeath",   "OpenSet",     "OpenQuit",    "OpenChapter",           "OpenWin",  "OpenLose",
    "OpenDifficultySelect"};

// The last gate before the host: a name from content that is not an action never reaches it.
bool Admit(platform::Engine& engine, const std::string& actionName) {
    if (OpenAD::IsActionName(actionName)) return true;
    engine.GetLog().Error("not an advert action, not sent to the host: \"" + actionName + "\"");
    return false;
}
}  // namespace

namespace OpenAD {

bool IsActionName(std::string_view name) {
    return std::find(ACTION_NAMES.begin(), ACTION_NAMES.end(), name) != ACTION_NAMES.end();
}

void YSAD(platform::Engine& engine, const std::string& actionName, bool /*openBanner*/) {
    if (Admit(engine, actionName)) platform::CallHostMethod(engine, actionName);
}

void YSAD(platform::Engine& engine, const std::string& actionName) {
    if (!Admit(engine, actionName)) return;
    engine.GetLog().Info(actionName + PLAYING_AD);
    platform::CallHostMethod(engine, actionName);
}

void ADVideo(platform::Engine& engine, const std::string& actionName, const std::function<void()>& action) {
    if (!Admit(engine, actionName)) return;
    Singleton<Videos>::Instance().Expect(actionName, action);
    platform::CallHostMethod(engine, actionName);
}

void Videos::Expect(const std::string& actionName, std::function<void()> reward) {
    pending_[actionName] = std::move(reward);
}

void Videos::Report(platform::Engine& engine, const std::string& actionName, bool finished) {
    auto it = pending_.find(actionName);
    if (it == pending_.end()) {
        engine.GetLog().Warning("a video of \"" + actionName + "\" was reported " +
                                (finished ? "finished" : "not finished") +
                                ", but no advert waits on it: nothing is granted");
        return;
    }
    // Taken out first: the reward may ask for another video.
    std::function<void()> reward = std::move(it->second);
    pending_.erase(it);
    if (finished && reward) reward();
}

}  // namespace OpenAD
