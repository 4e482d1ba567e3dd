#include "platform/time/Random.h"

#include <cmath>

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
    if (k >= span) k = span - 1;
    if (k < 0) k = 0;
    return min + k;
}

}  // namespace platform
