#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "state/Singleton.h"

namespace platform {
class Engine;
}

// The publisher's advertising hooks: actions passed to the host application by name, through the
// engine's host bridge (an error says what was not sent when there is none). Only the thirteen action
// names the game sends reach the host; any other is refused with an error naming it.
namespace OpenAD {

// "OpenPlayScene", "Show30s", "HomePage", "WatchVideoAddMagatama", "OpenPaus", "OpenGameUI",
// "PlayerDeath", "OpenSet", "OpenQuit", "OpenChapter", "OpenWin", "OpenLose", "OpenDifficultySelect".
bool IsActionName(std::string_view name);

// Calls the action on the host's current activity; openBanner is not used.
void YSAD(platform::Engine& engine, const std::string& actionName, bool openBanner);
// Logs actionName + " 播放广告", then the same call.
void YSAD(platform::Engine& engine, const std::string& actionName);
// The same call as YSAD; the reward is kept (Videos) and run once when the host reports this action's
// video finished.
void ADVideo(platform::Engine& engine, const std::string& actionName, const std::function<void()>& action);

// The rewards of the videos the host is showing, by action name, held by Singleton and dropped at
// shutdown. One per name: asking again before the host reports replaces it.
class Videos {
public:
    // The engine whose host reports the videos. Another engine made meanwhile (the content check that
    // live reload runs) is refused: false, and its end leaves the waiting rewards alone.
    bool Use(platform::Engine& engine) {
        if (engine_ && engine_ != &engine) return false;
        engine_ = &engine;
        return true;
    }
    void Expect(const std::string& actionName, std::function<void()> reward);
    // The host's report: finished runs the reward waiting on that name, once; not finished drops it.
    // A report nobody waits on is a warning and grants nothing.
    void Report(platform::Engine& engine, const std::string& actionName, bool finished);
    bool IsWaiting(const std::string& actionName) const { return pending_.count(actionName) > 0; }

private:
    friend class Singleton<Videos>;
    Videos() = default;
    platform::Engine* engine_ = nullptr;
    std::map<std::string, std::function<void()>, std::less<>> pending_;
};

}  // namespace OpenAD
