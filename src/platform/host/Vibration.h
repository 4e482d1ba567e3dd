#pragma once

#include <vector>

namespace platform {

// The device's vibration motor, as the host offers it. Installed as an engine service; without one
// nothing vibrates.
class VibrationHost {
public:
    virtual ~VibrationHost() = default;
    // One vibration step; `amount` is the number the content gave, for the host to map to a length.
    virtual void Vibrate(int amount) = 0;
};

// Keeps every step asked for (tests).
class RecordingVibrationHost : public VibrationHost {
public:
    std::vector<int> steps;
    void Vibrate(int amount) override { steps.push_back(amount); }
};

}  // namespace platform
