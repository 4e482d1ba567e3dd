/*
 * Turns text from scripts and the command line into numbers in two steps: a scan over the
 * characters settles the spelling, then the text is converted and held against the caller's
 * limits. A misspelled number and one outside the limits therefore get different messages, both
 * quoting the text. A result carries either a value and an empty error or no value and a message,
 * so callers may test either.
 */
#include "app/Numbers.h"

#include <charconv>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/util/Numbers.h"

namespace app {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the digits of `text` run out, from `i` on.
std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

std::string Quoted(std::string_view text) { return "\"" + platform::EscapeForLog(text) + "\""; }

template <class T>
std::string OutOfRange(std::string_view text, T min, T max) {
    return Quoted(text) + " is out of range: from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

NumberRead<int64_t> ReadWhole(std::string_view text, int64_t min, int64_t max) {
    const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    // An empty text and a lone "-" both have a size equal to start, so they are refused here and
    // do not reach the conversion.
    if (text.size() == start || SkipDigits(text, start) != text.size())
        return {std::nullopt, Quoted(text) + " is not a whole number (decimal digits only)"};
    // This also refuses "-0", whose value would pass a minimum of 0.
    if (start == 1 && min >= 0) return {std::nullopt, OutOfRange(text, min, max)};
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // More digits than 64 bits can hold come back as an error code and count as out of range.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return {std::nullopt, OutOfRange(text, min, max)};
    return {value, {}};
}

NumberRead<uint64_t> ReadUnsigned(std::string_view text, uint64_t max) {
    if (text.empty() || SkipDigits(text, 0) != text.size()) {
        // A well-formed negative such as "-5" is told the range, while "-" or "-x" gets the
        // spelling message.
        if (text.size() > 1 && text.front() == '-' && SkipDigits(text, 1) == text.size())
            return {std::nullopt, OutOfRange(text, uint64_t{0}, max)};
        return {std::nullopt, Quoted(text) + " is not a whole number (decimal digits only)"};
    }
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max)
        return {std::nullopt, OutOfRange(text, uint64_t{0}, max)};
    return {value, {}};
}

NumberRead<double> ReadReal(std::string_view text, double min, double max) {
    const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    std::size_t i = SkipDigits(text, start);
    bool ok = i > start;
    // A dot needs digits on both sides: "5." leaves i equal to fraction, and ".5" has already
    // failed for want of a digit before the dot.
    if (ok && i < text.size() && text[i] == '.') {
        const std::size_t fraction = i + 1;
        i = SkipDigits(text, fraction);
        ok = i > fraction;
    }
    if (!ok || i != text.size())
        return {std::nullopt, Quoted(text) + " is not a number (decimal digits with an optional fraction: 2, 0.25)"};
    // The digits checked, the value is the engine's reading of them.
    const std::optional<double> value = platform::ReadReal(text);
    if ((start == 1 && min >= 0) || !value || !std::isfinite(*value) || *value < min || *value > max)
        return {std::nullopt, Quoted(text) + " is out of range: from " + ShowNumber(min) + " to " + ShowNumber(max)};
    return {*value, {}};
}

std::string ShowNumber(double value) { return platform::WriteReal(value); }

}  // namespace app
