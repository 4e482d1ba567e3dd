#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one reader of reals for content, saves, scripts and options, in every build: the whole text must
// be an optional sign, digits with at most one point (at least one digit), and an optional exponent
// ("e" or "E", a sign, digits). The point is always '.', whatever the locale; the value is the nearest
// double (or float), so a number written with enough digits reads back to the same bits. Spaces,
// "inf", "nan", hexadecimal and a value outside the type's range are no number.
std::optional<double> ReadReal(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);

// The shortest text that ReadReal (ReadFloat) reads back to the same value, with '.' whatever the
// locale: "0.5", "375", "1e-05". Infinities and NaN are written "inf", "-inf", "nan".
std::string WriteReal(double value);
std::string WriteFloat(float value);

}  // namespace platform
