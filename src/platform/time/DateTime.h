#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local calendar date and time to the second (proleptic Gregorian, years 1 to 9999).
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since 0001-01-01 00:00:00.
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t seconds);
    DateTime AddSeconds(int64_t seconds) const { return FromSeconds(ToSeconds() + seconds); }

    bool IsValid() const;
    auto operator<=>(const DateTime& other) const = default;

    // "YYYY-MM-DD HH:MM:SS"
    std::string ToIso() const;
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; nothing if malformed or not a real date.
    static std::optional<DateTime> ParseIso(std::string_view text);
};

}  // namespace platform
