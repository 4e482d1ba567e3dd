/*
 * Converts between calendar fields and a count of seconds, and reads and writes dates as text.
 * Date arithmetic goes through the count: AddSeconds turns the fields into seconds, adds, and
 * splits the sum again. ToSeconds and FromSeconds must therefore stay exact inverses, including
 * the shift of 306 days.
 */
#include "platform/time/DateTime.h"

#include <charconv>
#include <cstdio>

namespace platform {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to y-m-d (civil-from-days algorithm, shifted to year 1).
int64_t DaysFromCivil(int y, int m, int d) {
    // Counts years from March, so the leap day comes last. January and February belong to the year
    // before: 0001-01-01 becomes year 0, day 306, and the final shift makes it 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0000-03-01 based, moved to 0001-01-01
}

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a negative count is moved to the day before: -1 becomes
    // day -1, second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // 400-year era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

bool DateTime::IsValid() const {
    // The month is checked before DaysInMonth, which uses it as an array index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60;
}

std::string DateTime::ToIso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateTime t;
    // The length check comes first because the fixed positions below rely on it.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
        !ParseInt(text.substr(8, 2), t.day))
        return std::nullopt;
    if (text.size() == 19) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
        if (!ParseInt(text.substr(11, 2), t.hour) || !ParseInt(text.substr(14, 2), t.minute) ||
            !ParseInt(text.substr(17, 2), t.second))
            return std::nullopt;
    }
    // Catches what the digits alone allow, such as 2023-02-29 or a month of "-1".
    if (!t.IsValid()) return std::nullopt;
    return t;
}

}  // namespace platform
