/*
 * Draws reals, whole numbers and points in the unit ball, all by way of Value(), so values queued
 * with PushNext steer every kind of draw, in order, before the engine is used again.
 */
#include "platform/time/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

double Random::Value() {
    if (!forced_.empty()) {
        double v = forced_.front();
        forced_.pop_front();
        return v;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

float Random::Range(float min, float max) { return static_cast<float>(min + Value() * (max - min)); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    int span = maxExclusive - min;
    int k = static_cast<int>(std::floor(Value() * span));
    // The clamps matter when a queued value lies outside [0, 1); an ordinary 0.99 over a span of 4
    // gives floor(3.96) = 3 and needs none.
    if (k >= span) k = span - 1;
    if (k < 0) k = 0;
    return min + k;
}

glm::vec3 Random::InsideUnitSphere() {
    // Height and turn give an even direction; the cube root of the third value an even depth.
    double z = 2.0 * Value() - 1.0;
    double turn = 2.0 * std::numbers::pi * Value();
    double radius = std::cbrt(Value());
    double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    return glm::vec3(static_cast<float>(radius * ring * std::cos(turn)),
                     static_cast<float>(radius * ring * std::sin(turn)), static_cast<float>(radius * z));
}

}  // namespace platform
