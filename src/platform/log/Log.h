#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error, Trace };

// The text with every byte that is not part of valid UTF-8, and every control character but tab,
// written as \xNN: a log line stays one readable line whatever content or input it quotes.
std::string EscapeForLog(std::string_view text);

// "[info]", "[warn]", "[error]", "[trace]": the prefix the runner prints before a line.
std::string_view LogLevelTag(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The developer log. Lines go to every sink; trace lines only for categories switched on.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // A trace line of a category ("audio", "timers", "scenes", "input"), written as "[trace] <text>".
    void Trace(std::string_view category, std::string_view text);

    void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    void EnableTrace(std::string_view category);
    bool TraceEnabled(std::string_view category) const;

private:
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<std::string> traceCategories_;
    int nextSinkId_ = 1;
};

// Keeps every line written while it lives; tests read it.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

// Prints lines on standard output as "[info] text".
Log::Sink StdoutSink();

}  // namespace platform
