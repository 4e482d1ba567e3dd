#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the commands read their raw text arguments.
namespace event_args {

// Decimal digits with an optional sign, blanks around allowed; nothing when out of 32-bit range.
std::optional<int32_t> ParseWhole(std::string_view text);
// Decimal notation with a point ("1", "-0.5", " .25 "), blanks around allowed; no exponent.
std::optional<float> ParseReal(std::string_view text);
// Split at every comma; pieces keep their blanks ("a, b" gives "a" and " b").
std::vector<std::string> SplitComma(std::string_view text);
// Whether one of the comma-separated tokens is exactly `keyword`.
bool HasKeyword(const std::vector<std::string>& tokens, std::string_view keyword);
// Every character a decimal digit (false for the empty text).
bool AllDigits(std::string_view text);

}  // namespace event_args
