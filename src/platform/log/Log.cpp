/*
 * Passes each log line, escaped once, to every registered sink. Info, warning and error text goes
 * straight to Write; Trace forwards its text only when the category is switched on. A LogCapture
 * is itself a sink: it registers on construction, collects lines for searching and unregisters on
 * destruction, so the log must outlive it. Nothing here takes a lock, so calls must not overlap
 * across threads.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/util/Utf8.h"

namespace platform {

std::string_view LogLevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info]";
        case LogLevel::Warning: return "[warn]";
        case LogLevel::Error: return "[error]";
        case LogLevel::Trace: return "[trace]";
    }
    return "[info]";
}

std::string EscapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        auto b = static_cast<unsigned char>(text[0]);
        std::size_t n = DecodeUtf8Char(text).length;
        // Length 0 marks a byte that starts no valid character. A newline is valid but a control
        // character: 0x0A >> 4 picks '0' and 0x0A & 0xF picks 'A', giving \x0A.
        if (n == 0 || (n == 1 && ((b < 0x20 && b != '\t') || b == 0x7F))) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
            // An invalid byte has length 0; without this the loop would never advance.
            n = 1;
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (sinks_.empty()) return;
    LogLine line{level, EscapeForLog(text)};
    // A sink may add or remove sinks; iterate over a copy of the ids.
    auto sinks = sinks_;
    // The copy holds the functions too: a sink removed during the loop still gets this line, and
    // one added first hears the next.
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::Trace(std::string_view category, std::string_view text) {
    if (TraceEnabled(category)) Write(LogLevel::Trace, text);
}

int Log::AddSink(Sink sink) {
    int id = nextSinkId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void Log::EnableTrace(std::string_view category) {
    // A category is stored once, however often it is enabled.
    if (!TraceEnabled(category)) traceCategories_.emplace_back(category);
}

bool Log::TraceEnabled(std::string_view category) const {
    return std::find(traceCategories_.begin(), traceCategories_.end(), category) != traceCategories_.end();
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

Log::Sink StdoutSink() {
    return [](const LogLine& line) {
        auto tag = LogLevelTag(line.level);
        std::fwrite(tag.data(), 1, tag.size(), stdout);
        std::fputc(' ', stdout);
        std::fwrite(line.text.data(), 1, line.text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

}  // namespace platform
