#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Value.h"

namespace platform {

class Registry;

enum class AnimProperty { Alpha, Position, Rotation, Scale, Active };

std::string_view AnimPropertyName(AnimProperty property);

struct AnimKey {
    float time = 0;
    glm::vec3 value{0.0f};  // alpha: x; active: x is 1 or 0
};

// One animated property of the animator's object or of a descendant (path relative to it, "" itself).
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // in time order

    // Linear between keys (a step for active), held before the first and after the last.
    glm::vec3 Evaluate(float time) const;
};

// A call by name to the components of the animator's object.
struct AnimEvent {
    float time = 0;
    std::string method;
    Value arg;
};

struct AnimClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in time order, ties as written
};

// Reads a clip: {"length", "loop", "tracks": [{"path", "property", "keys": [{"time", "value"}]}],
// "events": [{"time", "method", "arg"}]}. With a registry, every event method must be registered by some
// component type. Null with the fault and its place in `error`.
std::unique_ptr<AnimClip> ParseAnimClip(const nlohmann::json& json, const Registry* registry,
                                        std::string& error);

}  // namespace platform
