#include "platform/host/HostBridge.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/host/Achievements.h"
#include "platform/host/SharePlugin.h"
#include "platform/host/UrlOpener.h"

namespace platform {

void CallHostMethod(Engine& engine, const std::string& method) {
    if (HostBridge* host = engine.GetService<HostBridge>()) {
        host->CallActivityMethod(method);
        return;
    }
    engine.GetLog().Error("no host bridge: " + method + " is not sent to the host");
}

void LoggingHostBridge::CallActivityMethod(const std::string& method) { log_.Info("host: " + method); }

void LoggingAchievementService::Submit(const std::string& number) { log_.Info("achievement: " + number); }

void InstallHeadlessHost(Engine& engine) {
    if (!engine.GetService<HostBridge>()) engine.SetService<HostBridge>(std::make_shared<LoggingHostBridge>(engine.GetLog()));
    if (!engine.GetService<UrlOpener>()) engine.SetService<UrlOpener>(std::make_shared<LoggingUrlOpener>(engine.GetLog()));
    if (!engine.GetService<AchievementService>())
        engine.SetService<AchievementService>(std::make_shared<LoggingAchievementService>(engine.GetLog()));
    if (!engine.GetService<SharePlugin>())
        InstallSharePlugin(engine, std::make_shared<LoggingSharePlugin>(engine.GetLog()));
}

}  // namespace platform
