#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace platform {

class Log;

// What the host reports back about its adverts.
struct HostEvent {
    enum class Kind {
        InterstitialClosed,        // index: the interstitial's
        InterstitialNotDisplayed,  // index: the interstitial's
        VideoFinished,             // action: the rewarded video's action name
        VideoNotFinished,          // action: the same
        AdvertOpening,             // an advert is about to take the application to the background
    };
    Kind kind = Kind::InterstitialClosed;
    int index = 0;
    std::string action;
};

// The event as the log and the runner write it: "interstitial-closed 1", "video-finished NAME",
// "advert-opening".
std::string DescribeHostEvent(const HostEvent& event);

// The host application's publisher layer and advert SDK: methods called by name, without arguments, on
// the host's current activity, and banners shown and hidden by index. Calls return nothing; a method
// the host lacks is the host's concern. What the host reports comes back through Post, from any thread,
// and reaches the game at the start of the next step (HostEventModule), never inside a call.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void CallActivityMethod(const std::string& method) = 0;
    virtual void ShowBanner(int index) = 0;
    virtual void HideBanner(int index) = 0;

    // Any thread.
    void Post(HostEvent event);
    // Moves the events posted so far into `out` (cleared first), oldest first; the inbox is empty after
    // and keeps out's storage, so taking them allocates nothing from step to step.
    void TakeEvents(std::vector<HostEvent>& out);
    // On the main thread, as each event is handed to the game.
    virtual void Delivering(const HostEvent& /*event*/) {}

private:
    std::mutex mutex_;
    std::vector<HostEvent> inbox_;
};

// Calls the method through the engine's HostBridge; without one installed, an error says what was not sent.
void CallHostMethod(Engine& engine, const std::string& method);
// The same for the banners.
void ShowHostBanner(Engine& engine, int index);
void HideHostBanner(Engine& engine, int index);

// The headless stand-in, which the window installs too: a "host: …" line per call ("host: ACTION",
// "host: show banner N", "host: hide banner N") and per event delivered ("host: event EVENT"). It has
// no advert network, so it reports nothing by itself: events come only from Post (the runner's
// host-event).
class LoggingHostBridge : public HostBridge {
public:
    explicit LoggingHostBridge(Log& log) : log_(log) {}
    void CallActivityMethod(const std::string& method) override;
    void ShowBanner(int index) override;
    void HideBanner(int index) override;
    void Delivering(const HostEvent& event) override;

private:
    Log& log_;
};

// Keeps what it was asked (for tests): methods in `calls`, banners as "show banner N" / "hide banner N"
// in `banners`, the events delivered in `delivered`.
class RecordingHostBridge : public HostBridge {
public:
    void CallActivityMethod(const std::string& method) override { calls.push_back(method); }
    void ShowBanner(int index) override { banners.push_back("show banner " + std::to_string(index)); }
    void HideBanner(int index) override { banners.push_back("hide banner " + std::to_string(index)); }
    void Delivering(const HostEvent& event) override { delivered.push_back(DescribeHostEvent(event)); }
    std::vector<std::string> calls;
    std::vector<std::string> banners;
    std::vector<std::string> delivered;
};

// Hands the host bridge's events to the game, first thing of each step (with the HTTP service's
// answers, before input): the bridge's Delivering, then the handler, one event after the other. An
// event posted while they run waits for the next step.
class HostEventModule : public EngineModule {
public:
    using Handler = std::function<void(Engine&, const HostEvent&)>;
    explicit HostEventModule(Handler handler) : handler_(std::move(handler)) {}
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void BeginStep(Engine& engine, double dt) override;

private:
    Handler handler_;
    std::vector<HostEvent> batch_;
};

// Adds the module with the game's handler, once per engine (a second call replaces the handler).
void InstallHostEvents(Engine& engine, HostEventModule::Handler handler);

// The headless runner stands in for the host: a logging bridge, URL opener, achievements service and share
// plugin, each
// only where the front end has not installed its own.
void InstallHeadlessHost(Engine& engine);

}  // namespace platform
