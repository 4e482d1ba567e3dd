/*
 * Carries calls from the game to the host application and events from the host back to the game.
 * Outgoing calls look up the installed HostBridge and log an error when there is none. Incoming
 * events gather in a mutex-guarded inbox, which HostEventModule empties at the start of a step and
 * passes to the game's handler. Headless runs get logging services in place of real ones.
 */
#include "platform/host/HostBridge.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/host/Achievements.h"
#include "platform/host/SharePlugin.h"
#include "platform/host/UrlOpener.h"

namespace platform {

std::string DescribeHostEvent(const HostEvent& event) {
    switch (event.kind) {
        case HostEvent::Kind::InterstitialClosed: return "interstitial-closed " + std::to_string(event.index);
        case HostEvent::Kind::InterstitialNotDisplayed:
            return "interstitial-not-displayed " + std::to_string(event.index);
        case HostEvent::Kind::VideoFinished: return "video-finished " + event.action;
        case HostEvent::Kind::VideoNotFinished: return "video-not-finished " + event.action;
        case HostEvent::Kind::AdvertOpening: return "advert-opening";
    }
    // Reached just for a value outside the enum; the switch has no default, so a compiler can warn
    // when a new kind is left out.
    return "unknown";
}

void HostBridge::Post(HostEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(event));
}

void HostBridge::TakeEvents(std::vector<HostEvent>& out) {
    // Clearing before the swap is what leaves the inbox empty: the two vectors trade contents, so
    // anything still in out would come back as new events.
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(inbox_);
}

namespace {

// Returns null after logging, so callers need no error path of their own.
HostBridge* BridgeOrSay(Engine& engine, const std::string& what) {
    HostBridge* host = engine.GetService<HostBridge>();
    if (!host) engine.GetLog().Error("no host bridge: " + what + " is not sent to the host");
    return host;
}

}  // namespace

void CallHostMethod(Engine& engine, const std::string& method) {
    if (HostBridge* host = BridgeOrSay(engine, method)) host->CallActivityMethod(method);
}

void ShowHostBanner(Engine& engine, int index) {
    if (HostBridge* host = BridgeOrSay(engine, "show banner " + std::to_string(index))) host->ShowBanner(index);
}

void HideHostBanner(Engine& engine, int index) {
    if (HostBridge* host = BridgeOrSay(engine, "hide banner " + std::to_string(index))) host->HideBanner(index);
}

void LoggingHostBridge::CallActivityMethod(const std::string& method) { log_.Info("host: " + method); }
void LoggingHostBridge::ShowBanner(int index) { log_.Info("host: show banner " + std::to_string(index)); }
void LoggingHostBridge::HideBanner(int index) { log_.Info("host: hide banner " + std::to_string(index)); }
void LoggingHostBridge::Delivering(const HostEvent& event) { log_.Info("host: event " + DescribeHostEvent(event)); }

void HostEventModule::BeginStep(Engine& engine, double /*dt*/) {
    HostBridge* host = engine.GetService<HostBridge>();
    if (!host) return;
    // The lock is released before the loop, so a handler may call Post without deadlocking; with
    // events A and B taken, a C posted during A is delivered in the next step.
    host->TakeEvents(batch_);
    for (const HostEvent& event : batch_) {
        host->Delivering(event);
        // An empty handler is allowed: events are still taken and reported to Delivering, then
        // dropped.
        if (handler_) handler_(engine, event);
    }
    batch_.clear();
}

void InstallHostEvents(Engine& engine, HostEventModule::Handler handler) {
    if (HostEventModule* module = engine.GetModule<HostEventModule>()) {
        module->SetHandler(std::move(handler));
        return;
    }
    engine.AddModule(std::make_unique<HostEventModule>(std::move(handler)));
}

void LoggingAchievementService::Submit(const std::string& number) { log_.Info("achievement: " + number); }

// Call it after the front end has installed its own services, because a service already present is
// kept.
void InstallHeadlessHost(Engine& engine) {
    if (!engine.GetService<HostBridge>()) engine.SetService<HostBridge>(std::make_shared<LoggingHostBridge>(engine.GetLog()));
    if (!engine.GetService<UrlOpener>()) engine.SetService<UrlOpener>(std::make_shared<LoggingUrlOpener>(engine.GetLog()));
    if (!engine.GetService<AchievementService>())
        engine.SetService<AchievementService>(std::make_shared<LoggingAchievementService>(engine.GetLog()));
    // Goes through InstallSharePlugin rather than SetService, since Twitter results also need the
    // module that delivers them.
    if (!engine.GetService<SharePlugin>())
        InstallSharePlugin(engine, std::make_shared<LoggingSharePlugin>(engine.GetLog()));
}

}  // namespace platform
