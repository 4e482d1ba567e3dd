#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Inspect.h"
#include "platform/tween/Ease.h"

namespace platform {

class Registry;
class SceneObject;

using TweenCallback = std::function<void()>;
// 0 means "no tween" (the options were refused, or the object is going away).
using TweenId = uint64_t;

// The named options of one tween, as game code passes them:
//   TweenArgs().Set("x", 0.5).Set("y", 0.5).Set("time", 2.0)
// Names and the kinds they take are checked when the tween starts; see docs/content-format.md "Tweens".
class TweenArgs {
public:
    using Option = std::variant<double, bool, std::string, glm::vec3, TweenCallback>;

    TweenArgs& Set(std::string name, double value) { return Put(std::move(name), value); }
    TweenArgs& Set(std::string name, float value) { return Put(std::move(name), static_cast<double>(value)); }
    TweenArgs& Set(std::string name, int value) { return Put(std::move(name), static_cast<double>(value)); }
    TweenArgs& Set(std::string name, bool value) { return Put(std::move(name), value); }
    TweenArgs& Set(std::string name, std::string value) { return Put(std::move(name), std::move(value)); }
    TweenArgs& Set(std::string name, const char* value) { return Put(std::move(name), std::string(value)); }
    TweenArgs& Set(std::string name, glm::vec3 value) { return Put(std::move(name), value); }
    TweenArgs& Set(std::string name, TweenCallback value) { return Put(std::move(name), std::move(value)); }

    const Option* Find(std::string_view name) const;
    const std::vector<std::pair<std::string, Option>>& Options() const { return options_; }

private:
    TweenArgs& Put(std::string name, Option value);
    std::vector<std::pair<std::string, Option>> options_;
};

enum class TweenKind { MoveTo, MoveBy, Shake };
enum class LoopType { None, Loop, PingPong };

// Moves and shakes of a scene object's position over game time. A tween begins to advance in the step
// after the one that starts it, in the Update pass of its object (it pauses while the object is
// inactive) and ends with the object. Each tween adds its own displacement to the position, so a shake
// and moves on the same object combine; MoveTo, being absolute, stops the other moves of its object,
// and a new shake replaces a running one. Faulty options are logged as errors and start nothing.
class Tween {
public:
    static TweenId MoveTo(SceneObject& object, const TweenArgs& args);
    static TweenId MoveBy(SceneObject& object, const TweenArgs& args);
    // Random offsets within the amount on each axis, shrinking linearly to nothing by the end.
    static TweenId ShakePosition(SceneObject& object, const TweenArgs& args);

    // Stops every tween of the object without calling oncomplete. Moves stay where they are; a shake's
    // offset is taken away.
    static void Stop(SceneObject& object);
    static bool Stop(SceneObject& object, TweenId id);
    static int Count(const SceneObject& object);
    static bool IsRunning(const SceneObject& object, TweenId id);

private:
    static TweenId Start(SceneObject& object, TweenKind kind, const TweenArgs& args);
};

// Holds and advances the tweens of one object; added by Tween on first use, never by content.
class TweenRunner final : public Component, public Inspectable {
public:
    struct Key {
        explicit Key() = default;
    };
    explicit TweenRunner(Key) {}

    void Update() override;
    std::string Inspect() const override;

    struct Settings {
        TweenKind kind = TweenKind::MoveBy;
        glm::vec3 value{0.0f};   // MoveTo: target; MoveBy, Shake: amount
        glm::bvec3 axes{false};  // MoveTo: the axes given
        double time = 1.0;
        double speed = 0.0;  // above 0: units per second instead of time
        double delay = 0.0;
        EaseType ease = EaseType::Linear;
        LoopType loop = LoopType::None;
        bool local = false;
        TweenCallback onComplete;
    };

private:
    friend class Tween;

    struct Running {
        TweenId id = 0;
        Settings settings;
        uint64_t createdFrame = 0;
        double delayLeft = 0;
        double elapsed = 0;
        double duration = 0;
        bool begun = false;
        glm::vec3 delta{0.0f};    // in the tween's space
        glm::vec3 applied{0.0f};  // the local-position displacement currently applied
    };

    TweenId Add(Settings settings);
    bool Remove(TweenId id);
    void RemoveAll();
    bool Begin(Running& t);
    void Apply(Running& t, const glm::vec3& offset);

    std::vector<Running> tweens_;
};

void RegisterTweenTypes(Registry& registry);

}  // namespace platform
