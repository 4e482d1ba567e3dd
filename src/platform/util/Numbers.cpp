#include "platform/util/Numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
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

}  // namespace

std::optional<double> ReadReal(std::string_view text) { return Read<double>(text, strtod_l); }

std::optional<float> ReadFloat(std::string_view text) { return Read<float>(text, strtof_l); }

}  // namespace platform
