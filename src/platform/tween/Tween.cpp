/*
 * Checks the named options of a tween, then moves or shakes a scene object step by step.
 * Tween::Start turns the options into Settings and hands them to the object's TweenRunner, which
 * is added on first need. Each Update spends the delay, fixes displacement and duration in Begin,
 * works out the progress and passes the total offset to Apply. Apply changes the position only by
 * the difference from what the same tween applied before, which lets several tweens share one
 * position. Completion callbacks are gathered during the pass and run after it.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/Engine.h"

namespace platform {
namespace {

// Gives the name of the Tween method the caller used, for log messages, so Shake reads
// "ShakePosition".
std::string_view KindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::MoveTo:
            return "MoveTo";
        case TweenKind::MoveBy:
            return "MoveBy";
        case TweenKind::Shake:
            return "ShakePosition";
    }
    return "tween";
}

// Which option names each kind takes; a name outside its list is a fault in the caller.
bool Accepts(TweenKind kind, std::string_view name) {
    static const std::vector<std::string_view> common = {"x",     "y",       "z",         "time",
                                                         "delay", "islocal", "oncomplete"};
    static const std::vector<std::string_view> moves = {"speed", "easeType", "loopType"};
    for (auto n : common)
        if (n == name) return true;
    if (kind == TweenKind::MoveTo && name == "position") return true;
    if (kind != TweenKind::MoveTo && name == "amount") return true;
    // A shake has no speed, curve or loop, so these names are refused for it; Update relies on
    // that when it fades a shake by plain progress.
    if (kind != TweenKind::Shake)
        for (auto n : moves)
            if (n == name) return true;
    return false;
}

// Asking about two kinds is enough, because a shake takes nothing that MoveBy does not.
bool KnownAnywhere(std::string_view name) {
    return Accepts(TweenKind::MoveTo, name) || Accepts(TweenKind::MoveBy, name);
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Checks and reads the options; the empty text when they are sound.
std::string ReadSettings(TweenKind kind, const TweenArgs& args, TweenRunner::Settings& settings) {
    settings.kind = kind;
    bool haveVector = false;
    for (auto& entry : args.Options()) {
        // Named, not structured bindings: clang 14 cannot capture those in the lambdas below.
        const auto& name = entry.first;
        const auto& option = entry.second;
        if (!Accepts(kind, name)) {
            // Tells a name that no kind takes from one that belongs to another kind, so that the
            // message can point to the right option.
            if (!KnownAnywhere(name)) return "unknown option " + Quote(name);
            if (name == "position")
                return "option \"position\" is not used by " + std::string(KindName(kind)) +
                       " (use \"amount\")";
            if (name == "amount") return "option \"amount\" is not used by MoveTo (use \"position\")";
            return "option " + Quote(name) + " is not used by " + std::string(KindName(kind));
        }
        // Both readers return an empty text on success and leave the output untouched on failure.
        // Set stores int and float as double, so one alternative covers the numbers; a bool is
        // refused.
        auto number = [&](double& out) -> std::string {
            if (auto* d = std::get_if<double>(&option)) {
                // NaN must be stopped here, as it would slip through the "< 0" and "<= 0" checks
                // below.
                if (!std::isfinite(*d)) return "option " + Quote(name) + " must be a finite number";
                out = *d;
                return {};
            }
            return "option " + Quote(name) + " takes a number";
        };
        auto text = [&](std::string& out) -> std::string {
            if (auto* s = std::get_if<std::string>(&option)) {
                out = *s;
                return {};
            }
            return "option " + Quote(name) + " takes a text";
        };
        std::string err;
        if (name == "x" || name == "y" || name == "z") {
            double v = 0;
            if (!(err = number(v)).empty()) return err;
            // The letters are consecutive, so 'x', 'y', 'z' become 0, 1, 2.
            int axis = name[0] - 'x';
            settings.value[axis] = static_cast<float>(v);
            settings.axes[axis] = true;
        } else if (name == "position" || name == "amount") {
            auto* v = std::get_if<glm::vec3>(&option);
            if (!v) return "option " + Quote(name) + " takes a vector";
            // Only the presence is noted; the vector is read after the loop, so the order in which
            // options were set does not matter.
            haveVector = true;
        } else if (name == "time") {
            if (!(err = number(settings.time)).empty()) return err;
            if (settings.time < 0) return "option \"time\" must not be negative";
        } else if (name == "speed") {
            if (!(err = number(settings.speed)).empty()) return err;
            if (settings.speed <= 0) return "option \"speed\" must be above 0";
        } else if (name == "delay") {
            if (!(err = number(settings.delay)).empty()) return err;
            if (settings.delay < 0) return "option \"delay\" must not be negative";
        } else if (name == "easeType") {
            std::string s;
            if (!(err = text(s)).empty()) return err;
            auto ease = EaseFromName(s);
            if (!ease) return "unknown easeType " + Quote(s);
            settings.ease = *ease;
        } else if (name == "loopType") {
            std::string s;
            if (!(err = text(s)).empty()) return err;
            if (s == "none")
                settings.loop = LoopType::None;
            else if (s == "loop")
                settings.loop = LoopType::Loop;
            else if (s == "pingPong")
                settings.loop = LoopType::PingPong;
            else
                return "unknown loopType " + Quote(s) + " (none, loop, pingPong)";
        } else if (name == "islocal") {
            auto* b = std::get_if<bool>(&option);
            if (!b) return "option \"islocal\" takes true or false";
            settings.local = *b;
        } else if (name == "oncomplete") {
            auto* cb = std::get_if<TweenCallback>(&option);
            if (!cb) return "option \"oncomplete\" takes a callback";
            settings.onComplete = *cb;
        }
    }
    // "x", "y", "z" override the matching axis of the vector.
    if (haveVector) {
        // Find cannot fail here: haveVector is set only for the vector name this kind accepts, and
        // its type was checked at that point.
        const glm::vec3 v =
            std::get<glm::vec3>(*args.Find(kind == TweenKind::MoveTo ? "position" : "amount"));
        // Fills the axes not given singly: position (1, 2, 3) with x = 5 gives (5, 2, 3).
        for (int axis = 0; axis < 3; ++axis)
            if (!settings.axes[axis]) {
                settings.value[axis] = v[axis];
                settings.axes[axis] = true;
            }
    }
    if (!settings.axes.x && !settings.axes.y && !settings.axes.z)
        return kind == TweenKind::MoveTo ? "no target: give \"x\", \"y\", \"z\" or \"position\""
                                         : "no amount: give \"x\", \"y\", \"z\" or \"amount\"";
    // With a speed the duration depends on the distance, which is known only when the tween
    // begins, so Begin repeats this check for that case.
    if (settings.loop != LoopType::None && settings.speed <= 0 && settings.time <= 0)
        return "a looping tween needs a time above 0";
    return {};
}

TweenRunner& RunnerOf(SceneObject& object) {
    // Reuses the runner the object already has, so that all its tweens share one list and can
    // replace one another.
    if (auto* r = object.GetComponent<TweenRunner>()) return *r;
    return object.AddComponent<TweenRunner>(TweenRunner::Key{});
}

}  // namespace

// The pointer leads into the option list, so a later Set may leave it dangling; null means the
// name was not given.
const TweenArgs::Option* TweenArgs::Find(std::string_view name) const {
    for (auto& [n, v] : options_)
        if (n == name) return &v;
    return nullptr;
}

// Keeps at most one entry per name: a repeated name takes the new value but holds its first place
// in the list. ReadSettings reports the first fault in that order.
TweenArgs& TweenArgs::Put(std::string name, Option value) {
    for (auto& [n, v] : options_)
        if (n == name) {
            v = std::move(value);
            return *this;
        }
    options_.emplace_back(std::move(name), std::move(value));
    return *this;
}

// ---- Tween ----

TweenId Tween::Start(SceneObject& object, TweenKind kind, const TweenArgs& args) {
    // Refused before the options are read, so nothing is logged for an object on its way out.
    if (object.IsDestroying()) return 0;
    TweenRunner::Settings settings;
    std::string err = ReadSettings(kind, args, settings);
    if (!err.empty()) {
        object.GetEngine().GetLog().Error("tween " + std::string(KindName(kind)) + " on " + object.Path() +
                                          ": " + err);
        return 0;
    }
    return RunnerOf(object).Add(std::move(settings));
}

TweenId Tween::MoveTo(SceneObject& object, const TweenArgs& args) {
    return Start(object, TweenKind::MoveTo, args);
}
TweenId Tween::MoveBy(SceneObject& object, const TweenArgs& args) {
    return Start(object, TweenKind::MoveBy, args);
}
TweenId Tween::ShakePosition(SceneObject& object, const TweenArgs& args) {
    return Start(object, TweenKind::Shake, args);
}

void Tween::Stop(SceneObject& object) {
    if (auto* r = object.GetComponent<TweenRunner>()) r->RemoveAll();
}

bool Tween::Stop(SceneObject& object, TweenId id) {
    auto* r = object.GetComponent<TweenRunner>();
    // False both when the object has no runner and when the id is not in its list.
    return r && r->Remove(id);
}

int Tween::Count(const SceneObject& object) {
    auto* r = object.GetComponent<TweenRunner>();
    return r ? static_cast<int>(r->tweens_.size()) : 0;
}

bool Tween::IsRunning(const SceneObject& object, TweenId id) {
    if (auto* r = object.GetComponent<TweenRunner>())
        for (auto& t : r->tweens_)
            if (t.id == id) return true;
    return false;
}

// ---- TweenRunner ----

TweenId TweenRunner::Add(Settings settings) {
    // An absolute move makes no sense alongside other moves; a second shake would shake around a shaken pose.
    if (settings.kind == TweenKind::MoveTo) {
        // Dropped moves leave the object where they brought it and never call their oncomplete.
        // Shakes stay, as their offset is separate.
        std::erase_if(tweens_, [](const Running& t) { return t.settings.kind != TweenKind::Shake; });
    } else if (settings.kind == TweenKind::Shake) {
        // The old shake's offset must come off before its entry is erased, because applied is the
        // sole record of it.
        for (auto& t : tweens_)
            if (t.settings.kind == TweenKind::Shake) Object().GetTransform().localPosition -= t.applied;
        std::erase_if(tweens_, [](const Running& t) { return t.settings.kind == TweenKind::Shake; });
    }
    TweenId id = tweens_.empty() ? 1 : tweens_.back().id + 1;
    Running t;
    t.id = id;
    // Update skips a tween whose frame matches, so one started before the runner's turn in the
    // step still waits for the next step.
    t.createdFrame = GetEngine().Time().FrameCount();
    t.delayLeft = settings.delay;
    t.settings = std::move(settings);
    tweens_.push_back(std::move(t));
    return id;
}

bool TweenRunner::Remove(TweenId id) {
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].id == id) {
            // A shake only borrows the position and gives its offset back; a move keeps the ground
            // it has covered.
            if (tweens_[i].settings.kind == TweenKind::Shake)
                Object().GetTransform().localPosition -= tweens_[i].applied;
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void TweenRunner::RemoveAll() {
    for (auto& t : tweens_)
        if (t.settings.kind == TweenKind::Shake) Object().GetTransform().localPosition -= t.applied;
    tweens_.clear();
}

// Runs once the delay is spent, so a MoveTo starts from where the object is then, not where it was
// when the tween was started. Returns false if the tween can't advance, and the caller must then
// erase it.
bool TweenRunner::Begin(Running& t) {
    t.begun = true;
    Transform& tr = Object().GetTransform();
    if (t.settings.kind == TweenKind::MoveTo) {
        glm::vec3 start = t.settings.local ? tr.localPosition : tr.WorldPosition();
        glm::vec3 goal = start;
        // Axes not given keep the start value and so get no displacement: from (1, 2, 3) with only
        // x = 5, delta is (4, 0, 0).
        for (int axis = 0; axis < 3; ++axis)
            if (t.settings.axes[axis]) goal[axis] = t.settings.value[axis];
        t.delta = goal - start;
    } else {
        t.delta = t.settings.value;
    }
    t.duration = t.settings.time;
    // A speed takes precedence over time: 10 units at speed 5 last 2 seconds.
    if (t.settings.speed > 0) t.duration = glm::length(t.delta) / t.settings.speed;
    // Without this, Update would take fmod by a zero duration and write NaN into the position. It
    // happens when a looping move with a speed has no distance to cover.
    if (t.settings.loop != LoopType::None && t.duration <= 0) {
        GetLog().Error("tween " + std::string(KindName(t.settings.kind)) + " on " + Object().Path() +
                       ": a looping tween over no distance never advances; stopped");
        return false;
    }
    return true;
}

// The offset is the total since the tween began, not the change for this step. With 2 applied on x
// and a new offset of 3, the position moves by 1, and whatever other tweens or game code added
// stays in place.
void TweenRunner::Apply(Running& t, const glm::vec3& offset) {
    Transform& tr = Object().GetTransform();
    glm::vec3 local = offset;
    if (!t.settings.local)
        if (SceneObject* parent = Object().Parent()) {
            // The 3x3 part drops the parent's translation, which must not affect a displacement.
            // Taken afresh each call, it follows a parent that turns or rescales; under a parent
            // scaled by 2, a world offset of 4 becomes 2 locally.
            glm::mat3 m(parent->GetTransform().WorldMatrix());
            // A parent scaled to nothing has no way back to local space; hold still.
            if (std::abs(glm::determinant(m)) < 1e-12f) return;
            local = glm::inverse(m) * offset;
        }
    tr.localPosition += local - t.applied;
    t.applied = local;
}

void TweenRunner::Update() {
    const uint64_t frame = GetEngine().Time().FrameCount();
    const double dt = GetEngine().Time().FrameTime();
    Random& rng = GetEngine().Rng();
    std::vector<TweenCallback> completed;
    // The index advances only when the tween stays; after an erase the next one has moved into
    // slot i.
    for (size_t i = 0; i < tweens_.size();) {
        Running& t = tweens_[i];
        if (t.createdFrame == frame) {
            ++i;
            continue;
        }
        double step = dt;
        if (!t.begun) {
            if (t.delayLeft > step) {
                t.delayLeft -= step;
                ++i;
                continue;
            }
            // The part of the step left after the delay counts as running time: with 0.03 of delay
            // left and a step of 0.05, the tween begins 0.02 in.
            step -= t.delayLeft;
            t.delayLeft = 0;
            if (!Begin(t)) {
                tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        t.elapsed += step;
        double p = 1.0;
        bool done = false;
        switch (t.settings.loop) {
            case LoopType::None:
                // A zero duration finishes at once at full displacement, and testing it first
                // keeps the division below from seeing zero.
                done = t.duration <= 0 || t.elapsed >= t.duration;
                p = done ? 1.0 : t.elapsed / t.duration;
                break;
            case LoopType::Loop:
                p = std::fmod(t.elapsed, t.duration) / t.duration;
                break;
            case LoopType::PingPong: {
                // One cycle is out and back. With a duration of 2 and 3 elapsed, phase is 3 and p
                // = 2 - 1.5 = 0.5, halfway on the return.
                double phase = std::fmod(t.elapsed, 2.0 * t.duration);
                p = phase <= t.duration ? phase / t.duration : 2.0 - phase / t.duration;
                break;
            }
        }
        glm::vec3 offset(0.0f);
        if (t.settings.kind == TweenKind::Shake) {
            // When done, the offset stays zero, so Apply removes the last displacement and the
            // object ends where it would be without the shake.
            if (!done) {
                float strength = static_cast<float>(1.0 - p);
                // Axes with no amount draw nothing from the generator, so the number of values
                // used per step depends on the axes shaken.
                for (int axis = 0; axis < 3; ++axis)
                    if (t.delta[axis] != 0.0f)
                        offset[axis] = t.delta[axis] * static_cast<float>(rng.Value() * 2.0 - 1.0) * strength;
            }
        } else {
            offset = t.delta * Ease(t.settings.ease, static_cast<float>(p));
        }
        // Comes before the completion check so that a finished move lands on its full delta; Ease
        // returns exactly 1 for p = 1.
        Apply(t, offset);
        if (done) {
            // The callback is moved out first, as the erase below destroys the entry that t refers
            // to.
            if (t.settings.onComplete) completed.push_back(std::move(t.settings.onComplete));
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Callbacks last: they may start, stop or destroy anything, this runner included.
    for (auto& cb : completed) cb();
}

std::string TweenRunner::Inspect() const {
    return "tweens=" + std::to_string(tweens_.size());
}

void RegisterTweenTypes(Registry& registry) {
    // Named so that tree dumps show it; content cannot place it (it has no default constructor).
    registry.Register<TweenRunner>("TweenRunner");
}

}  // namespace platform
