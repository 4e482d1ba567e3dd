/*
 * Turns linear progress into eased progress and maps curve names to enumerators and back. The name
 * table and the enumeration are tied by position alone: both lookups cast between index and
 * EaseType. Ease settles the two ends first and then evaluates one closed formula per curve, with
 * the bounce curves sharing a single helper. Nothing here keeps state apart from the constant
 * table.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. As d * d equals n, the first reaches n / (d * d) = 1 at t = 1 / d; there
// the second is half a unit of 1 / d from its centre and gives 0.25 + 0.75 = 1. Changing one
// constant alone opens a jump at a join.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

const std::vector<std::string_view>& EaseNames() {
    // The order must match EaseType entry for entry; a name added or moved here needs the same
    // change there.
    static const std::vector<std::string_view> names = {
        "linear",          "easeInQuad",     "easeOutQuad",      "easeInOutQuad", "easeInCubic",
        "easeOutCubic",    "easeInOutCubic", "easeInQuart",      "easeOutQuart",  "easeInOutQuart",
        "easeInQuint",     "easeOutQuint",   "easeInOutQuint",   "easeInSine",    "easeOutSine",
        "easeInOutSine",   "easeInExpo",     "easeOutExpo",      "easeInOutExpo", "easeInCirc",
        "easeOutCirc",     "easeInOutCirc",  "easeInBack",       "easeOutBack",   "easeInOutBack",
        "easeInElastic",   "easeOutElastic", "easeInOutElastic", "easeInBounce",  "easeOutBounce",
        "easeInOutBounce",
    };
    return names;
}

std::optional<EaseType> EaseFromName(std::string_view name) {
    const auto& names = EaseNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<EaseType>(i);
    return std::nullopt;
}

std::string_view EaseName(EaseType type) {
    return EaseNames()[static_cast<size_t>(type)];
}

float Ease(EaseType type, float t) {
    // The ends are returned outright because some formulas only come close: EaseInExpo would give
    // 2^-10, about 0.001, at 0, and EaseOutExpo about 0.999 at 1. It also keeps the square roots
    // of the circ curves within their domain.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return t * (2.0f - t);
        case EaseType::EaseInOutQuad:
            // The in-out curves run the "in" shape at double speed over the first half and its
            // mirror image over the second, meeting at 0.5: here t = 0.25 gives 0.125 and t = 0.75
            // gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case EaseType::EaseInOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case EaseType::EaseInQuart:
            return t * t * t * t;
        case EaseType::EaseOutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case EaseType::EaseInOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case EaseType::EaseInQuint:
            return t * t * t * t * t;
        case EaseType::EaseOutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case EaseType::EaseInOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case EaseType::EaseOutSine:
            return std::sin(t * PI / 2.0f);
        case EaseType::EaseInOutSine:
            return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case EaseType::EaseInExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case EaseType::EaseOutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case EaseType::EaseInOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case EaseType::EaseInCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case EaseType::EaseOutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case EaseType::EaseInOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case EaseType::EaseInBack:
            return (BACK + 1.0f) * t * t * t - BACK * t * t;
        case EaseType::EaseOutBack: {
            float u = t - 1.0f;
            // BACK sets how far the curve overshoots: the peak is about 1.1, near t = 0.58, before
            // it settles back to 1.
            return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
        }
        case EaseType::EaseInOutBack: {
            constexpr float c = BACK * 1.525f;
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) /
                             2.0f;
        }
        case EaseType::EaseInElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * PI / 3.0f));
        case EaseType::EaseOutElastic:
            // The sine repeats every 0.3 of t while the power of two damps it; at t = 0.15 the
            // result is 2^-1.5 + 1, about 1.35.
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * PI / 3.0f)) + 1.0f;
        case EaseType::EaseInOutElastic: {
            constexpr float c = 2.0f * PI / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                       : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f +
                             1.0f;
        }
        case EaseType::EaseInBounce:
            return 1.0f - BounceOut(1.0f - t);
        case EaseType::EaseOutBounce:
            return BounceOut(t);
        case EaseType::EaseInOutBounce:
            // Each half rescales t to the full range of BounceOut: t = 0.25 gives (1 -
            // BounceOut(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + BounceOut(2.0f * t - 1.0f)) / 2.0f;
    }
    return t;
}

}  // namespace platform
