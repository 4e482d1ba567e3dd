#pragma once

#include <string>
#include <vector>

namespace platform {

class Engine;
class Log;

// The host application's publisher layer: a method called by name, without arguments, on the host's
// current activity. The host reports nothing back; a method it lacks is the host's concern.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void CallActivityMethod(const std::string& method) = 0;
};

// Calls the method through the engine's HostBridge; without one installed, an error says what was not sent.
void CallHostMethod(Engine& engine, const std::string& method);

// The headless stand-in: logs "host: " + the method.
class LoggingHostBridge : public HostBridge {
public:
    explicit LoggingHostBridge(Log& log) : log_(log) {}
    void CallActivityMethod(const std::string& method) override;

private:
    Log& log_;
};

// Keeps the methods it was asked to call (for tests).
class RecordingHostBridge : public HostBridge {
public:
    void CallActivityMethod(const std::string& method) override { calls.push_back(method); }
    std::vector<std::string> calls;
};

// The headless runner stands in for the host: a logging bridge, URL opener, achievements service and share
// plugin, each
// only where the front end has not installed its own.
void InstallHeadlessHost(Engine& engine);

}  // namespace platform
