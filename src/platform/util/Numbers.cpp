#include "platform/util/Numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar above, checked here so that what strtod would also take (spaces, hexadecimal, "inf")
// is refused the same way on every C library.
bool WellFormed(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && IsDigit(t[i])) ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool exponent = false;
        while (i < t.size() && IsDigit(t[i])) ++i, exponent = true;
        if (!exponent) return false;
    }
    return i == t.size();
}

// The "C" locale, made once: strtod_l reads with it whatever setlocale() the process or a library did.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

template <class T, class Convert>
std::optional<T> Read(std::string_view text, Convert convert) {
    if (!WellFormed(text)) return std::nullopt;
    const std::string copy(text);  // strtod wants the text ended by a zero
    char* end = nullptr;
    errno = 0;
    const T v = convert(copy.c_str(), &end, CLocale());
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    // ERANGE on underflow still gives the nearest value (zero or a subnormal), which is what was written.
    if (errno == ERANGE && v != 0 && std::fpclassify(v) != FP_SUBNORMAL) return std::nullopt;
    return v;
}

// printf writes the locale's point: it is put back to '.'.
std::string Printed(const char* format, int digits, double value) {
    char text[400];  // %f of the largest double
    std::snprintf(text, sizeof text, format, digits, value);
    std::string out = text;
    const char* point = std::localeconv()->decimal_point;
    const size_t length = point ? std::strlen(point) : 0;
    if (length > 0 && std::strcmp(point, ".") != 0)
        if (size_t at = out.find(point); at != std::string::npos) out.replace(at, length, ".");
    return out;
}

// The fewest significant digits that read back exactly, then in plain or exponent form, whichever is
// shorter (plain on a tie).
template <class T, class Reader>
std::string Write(T value, int maxDigits, Reader read) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string exponent;
    int digits = 1;
    for (; digits <= maxDigits; ++digits) {
        exponent = Printed("%.*e", digits - 1, double(value));
        const auto back = read(exponent);
        if (back && *back == value) break;
    }
    digits = std::min(digits, maxDigits);
    const int power = std::atoi(exponent.c_str() + exponent.find('e') + 1);
    const std::string plain = Printed("%.*f", std::max(0, digits - 1 - power), double(value));
    return plain.size() <= exponent.size() ? plain : exponent;
}

}  // namespace

std::string WriteReal(double value) { return Write(value, 17, ReadReal); }

std::string WriteFloat(float value) { return Write(value, 9, ReadFloat); }

std::optional<double> ReadReal(std::string_view text) { return Read<double>(text, strtod_l); }

std::optional<float> ReadFloat(std::string_view text) { return Read<float>(text, strtof_l); }

}  // namespace platform
