#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class Log;

// Opens a web address in the system browser. Implementations start the browser directly (never through
// a shell); they are only handed addresses that IsWebAddress accepts.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};

// "http://" or "https://" (the scheme in any case) and a host, with no blanks or control characters.
bool IsWebAddress(std::string_view url);

// Opens the address through the engine's UrlOpener. Anything but a web address is refused with an error,
// and so is a call without an opener installed; returns whether the address was handed on.
bool OpenURL(Engine& engine, const std::string& url);

// The headless stand-in: logs "open URL: " + the address.
class LoggingUrlOpener : public UrlOpener {
public:
    explicit LoggingUrlOpener(Log& log) : log_(log) {}
    void Open(const std::string& url) override;

private:
    Log& log_;
};

// Keeps the addresses it was handed (for tests).
class RecordingUrlOpener : public UrlOpener {
public:
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

}  // namespace platform
