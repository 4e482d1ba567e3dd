/*
 * Derives the game's local time from a base date plus the running time since that base was set,
 * and measures real frame times. LocalNow sets a missing base itself, which is why those fields
 * are mutable.
 */
#include "platform/time/Clock.h"

#include <cmath>
#include <ctime>

namespace platform {

DateTime SystemLocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime Clock::LocalNow() const {
    if (!localSet_) {
        // First use fixes the base, so game time moves it on exactly as in tests.
        localBase_ = SystemLocalNow();
        localBaseRunning_ = runningTime_;
        localSet_ = true;
    }
    // Ten steps of 0.1 add up to just under 1; the small margin keeps floor from losing that
    // second.
    auto elapsed = static_cast<int64_t>(std::floor(runningTime_ - localBaseRunning_ + 1e-9));
    return localBase_.AddSeconds(elapsed);
}

void Clock::SetLocalNow(const DateTime& now) {
    localBase_ = now;
    localBaseRunning_ = runningTime_;
    localSet_ = true;
}

double RealFrameTimer::Tick() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    // Moves on by the full time even when the result is cut, so the excess is dropped, not carried
    // over.
    last_ = now;
    return dt < maxFrame_ ? dt : maxFrame_;
}

}  // namespace platform
