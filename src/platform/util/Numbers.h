#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The one reader of reals for content, saves, scripts and options, in every build: the whole text must
// be an optional sign, digits with at most one point (at least one digit), and an optional exponent
// ("e" or "E", a sign, digits). The point is always '.', whatever the locale; the value is the nearest
// double (or float), so a number written with enough digits reads back to the same bits. Spaces,
// "inf", "nan", hexadecimal and a value outside the type's range are no number.
std::optional<double> ReadReal(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);

}  // namespace platform
