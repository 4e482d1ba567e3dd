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

// Every byte of the text outside A–Z, a–z, 0–9 and "-._~" as %XX (upper-case hex): decoding gives back
// the text exactly, whatever it holds.
std::string PercentEncode(std::string_view text);
// The address with "key=" + PercentEncode(value) added to its query ("?" or "&", as the address already
// has one or not), before any fragment.
std::string WithQueryValue(std::string_view url, std::string_view key, std::string_view value);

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
