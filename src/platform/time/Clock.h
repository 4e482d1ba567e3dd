#pragma once

#include <chrono>
#include <cstdint>

#include "platform/time/DateTime.h"

namespace platform {

// Game time: the frame time of the current step and the running time since start. The engine advances
// it by the dt given to each step, virtual in tests and the headless runner, measured in the window.
class Clock {
public:
    double FrameTime() const { return frameTime_; }
    double RunningTime() const { return runningTime_; }
    uint64_t FrameCount() const { return frameCount_; }
    void Advance(double dt) {
        frameTime_ = dt;
        runningTime_ += dt;
        ++frameCount_;
    }

    // The local date and time the game sees: set by tests, otherwise the system's at start; it moves
    // on with game time.
    DateTime LocalNow() const;
    void SetLocalNow(const DateTime& now);

private:
    double frameTime_ = 0;
    double runningTime_ = 0;
    uint64_t frameCount_ = 0;
    mutable bool localSet_ = false;
    mutable DateTime localBase_;
    mutable double localBaseRunning_ = 0;
};

// The system's local date and time.
DateTime SystemLocalNow();

// Measures the real time between frames for the window's loop; the headless runner and tests use
// fixed frame times instead. A long stall (a breakpoint, the app in the background) is cut to
// maxFrame so game time does not leap.
class RealFrameTimer {
public:
    explicit RealFrameTimer(double maxFrame = 0.1) : maxFrame_(maxFrame) {}
    // Seconds since the previous call (0 on the first).
    double Tick();

private:
    double maxFrame_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace platform
