#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The easing curves a tween may follow, named as content and game code spell them ("easeInOutSine").
enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
};

// Exact, case-sensitive names; nothing for an unknown one.
std::optional<EaseType> EaseFromName(std::string_view name);
std::string_view EaseName(EaseType type);
// Every name, in the order of the enumeration.
const std::vector<std::string_view>& EaseNames();

// The eased progress for t in [0, 1]: 0 at 0 and 1 at 1; back and elastic curves leave [0, 1] on the way.
float Ease(EaseType type, float t);

}  // namespace platform
