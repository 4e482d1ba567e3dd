#pragma once

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <random>
#include <vector>

namespace platform {

// The shared source of chance. Seedable; tests and scripts can hand it the next values it returns.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // The next values Value() returns, in order, before the generator is used again; reals in [0, 1).
    void PushNext(const std::vector<double>& values) { forced_.insert(forced_.end(), values.begin(), values.end()); }
    size_t ForcedLeft() const { return forced_.size(); }

    // A real in [0, 1).
    double Value();
    // A real from min to max inclusive.
    float Range(float min, float max);
    // A whole number from min to max, max excluded (min when max <= min).
    int Range(int min, int maxExclusive);
    // A point spread evenly over the ball of radius 1 (its surface included); takes exactly three values.
    glm::vec3 InsideUnitSphere();

private:
    std::mt19937_64 engine_;
    std::deque<double> forced_;
};

}  // namespace platform
