#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one reader of numbers written in scripts and on the command line. A number is what it looks
// like or it is refused: no exponent, no hexadecimal, no blank, no sign but a leading "-" where the
// quantity may be negative, nothing after it, and within the range of what it counts.
namespace app {

// What went wrong, quoting the text, or nothing with the value.
template <class T>
struct NumberRead {
    std::optional<T> value;
    std::string error;
};

// Decimal digits, with a leading "-" only when min is below 0, from min to max.
NumberRead<int64_t> ReadWhole(std::string_view text, int64_t min, int64_t max);
// The same for a count that may use the whole unsigned range (a seed).
NumberRead<uint64_t> ReadUnsigned(std::string_view text, uint64_t max);
// Decimal digits with an optional fraction ("2", "0.25"; not ".5", "5.", "1e3", "inf"), a leading "-"
// only when min is below 0, from min to max.
NumberRead<double> ReadReal(std::string_view text, double min, double max);

// The shortest text that reads back as the value ("0.1", "35791394.133333333"), for messages.
std::string ShowNumber(double value);

}  // namespace app
