/*
 * Reads the numbers and comma lists that event rows carry as text. Both number parsers trim
 * blanks, allow one sign and return nullopt for text of another form, so a caller can tell a bad
 * argument from a zero. SplitComma leaves its tokens untrimmed.
 */
#include "events/EventArgs.h"

#include "platform/util/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace event_args {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ParseWhole(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Refuses "", a lone "+" and "- 5", whose blank after the sign is not trimmed.
    if (!AllDigits(text)) return std::nullopt;
    // Magnitude in 64 bits so that -2147483648 parses; more than ten digits cannot fit anyway.
    std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Leading zeros are already dropped, so "000000000012" still reads as 12, and ten digits
    // cannot overflow the 64-bit sum.
    if (digits.size() > 10) return std::nullopt;
    int64_t magnitude = 0;
    for (char c : digits) magnitude = magnitude * 10 + (c - '0');
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<float> ParseReal(std::string_view text) {
    text = Trim(text);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    bool digit = false;
    bool point = false;
    // Digits and one point only: "1e5", "inf" and "1.2.3" are refused before the conversion.
    for (char c : body) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // ".5" and "5." pass, but "." and "-" hold no digit.
    if (!digit) return std::nullopt;
    return platform::ReadFloat(text);
}

std::vector<std::string> SplitComma(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Empty tokens are kept: "a,,b" gives "a", "", "b", and empty text gives one empty token.
        out.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

// Matches whole tokens exactly, so " b" from "a, b" is not "b".
bool HasKeyword(const std::vector<std::string>& tokens, std::string_view keyword) {
    return std::find(tokens.begin(), tokens.end(), keyword) != tokens.end();
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace event_args
