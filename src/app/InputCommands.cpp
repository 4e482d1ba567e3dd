/*
 * Simulates touch, keys and device tilt for scripts. The pointer commands first settle on screen
 * points, given as numbers or worked out from a scene object, then play press, move and release
 * across frames. Pointer and key events go to the runner's input route when one is set and to the
 * input module otherwise, while tilt goes to the module directly. Numeric arguments are validated
 * by a command's check function, and the handlers then read them without testing again. Object
 * lookups depend on the scene, so they are made, and can fail, when the command runs.
 */
#include "app/InputCommands.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/Numbers.h"
#include "app/Runner.h"
#include "desktop/Window.h"
#include "platform/input/InputModule.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "platform/world/World.h"

namespace app {
namespace {

// The most a phone's accelerometer reports along one axis, in g.
constexpr double MAX_TILT = 16;

// Trims to_string's six decimals for messages: 750.000000 becomes 750 and 0.500000 becomes 0.5.
// The zeros go first, then a point left at the end.
std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The edges count as on the screen, so with a 750 x 1334 screen both (0, 0) and (750, 1334) pass.
bool OnScreen(platform::Engine& engine, glm::vec2 p) {
    glm::vec2 size = platform::Canvas::ScreenSize(engine);
    return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

// The numbers of a line from `first` on, each a screen coordinate on the design screen.
std::string CheckPoints(platform::Engine& engine, const ScriptLine& l, size_t first, size_t count) {
    glm::vec2 size = platform::Canvas::ScreenSize(engine);
    // Stops at the end of the line too, so a short line is not read past its arguments.
    for (size_t i = first; i < first + count && i < l.args.size(); ++i) {
        // Even offsets from `first` are x and odd ones y, so the limits for a drag's four numbers
        // run width, height, width, height.
        const float limit = (i - first) % 2 == 0 ? size.x : size.y;
        const NumberRead<double> v = ReadReal(l.args[i], 0, limit);
        if (v.value) continue;
        // A number beside the screen says so in the screen's terms.
        if (!ReadReal(l.args[i], -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()).value)
            return v.error;
        return l.args[i] + " is off the " + Number(size.x) + " x " + Number(size.y) + " screen";
    }
    return {};
}

// Needs text that ReadReal accepts, which the commands' checks establish beforehand; there is no
// fallback value.
double RealArg(const std::string& text) {
    return *ReadReal(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()).value;
}

// A script's number, as the strict reader takes it (a path is none).
bool IsReal(const std::string& text) {
    return ReadReal(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()).value.has_value();
}

glm::vec2 PointAt(const ScriptLine& l, size_t first) {
    return {static_cast<float>(RealArg(l.args[first])), static_cast<float>(RealArg(l.args[first + 1]))};
}

using Pointer = ScriptRunner::InputRoute::Pointer;

// The pointer and keys through the runner's route, or straight into the input module.
void PointerAt(ScriptRunner& runner, platform::InputModule& input, Pointer action, glm::vec2 p) {
    // A route that is set replaces the input module for this event, so the press is not delivered
    // twice.
    if (runner.inputRoute.pointer) return runner.inputRoute.pointer(action, p);
    if (action == Pointer::Press) input.PointerPress(p);
    else if (action == Pointer::Move) input.PointerMove(p);
    else input.PointerRelease(p);
}

void KeyAt(ScriptRunner& runner, platform::InputModule& input, const std::string& key, bool down) {
    if (runner.inputRoute.key) return runner.inputRoute.key(key, down);
    if (down) input.PressKey(key);
    else input.ReleaseKey(key);
}

// Press in one frame, release in the next: the tap is dispatched at the start of the second frame.
void Tap(ScriptRunner& runner, platform::InputModule& input, glm::vec2 p) {
    PointerAt(runner, input, Pointer::Press, p);
    runner.Frames(1);
    PointerAt(runner, input, Pointer::Release, p);
    runner.Frames(1);
}

// Press, moves spread over `seconds`, release with the last move.
void Drag(ScriptRunner& runner, platform::InputModule& input, glm::vec2 from, glm::vec2 to, double seconds) {
    // At 60 frames a second, 0.2 seconds gives 12 moves. A duration under half a frame rounds to 0
    // and is raised to 1, because the release is sent inside the loop and would otherwise be lost.
    int moves = std::max(1, static_cast<int>(std::llround(seconds / runner.FrameTime())));
    PointerAt(runner, input, Pointer::Press, from);
    runner.Frames(1);
    for (int i = 1; i <= moves; ++i) {
        // Each point is computed from the start, not added to the last, so rounding does not build
        // up: with 4 moves the fractions are 0.25, 0.5, 0.75 and 1.
        PointerAt(runner, input, Pointer::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        if (i == moves) PointerAt(runner, input, Pointer::Release, to);
        runner.Frames(1);
    }
}

// The camera whose picture of the layer is on top: the highest depth, the later of equals.
platform::Camera* TopCameraDrawing(platform::Engine& engine, const std::string& layer) {
    // Cameras that are inactive, lack a valid projection or do not draw the layer are passed over.
    // With depths 0, 2, 2 the third camera wins, and null means that none qualified.
    platform::Camera* best = nullptr;
    for (platform::Camera* c : platform::World::Of(engine).Cameras())
        if (c->IsActiveAndEnabled() && c->HasValidProjection() && c->DrawsLayer(layer) &&
            (!best || c->depth >= best->depth))
            best = c;
    return best;
}

}  // namespace

void InstallInputCommands(platform::Engine& engine, ScriptRunner& runner) {
    // The handlers keep this reference, so the module must live as long as the commands do.
    platform::InputModule& input = platform::InputModule::Install(engine);

    runner.AddCommand("tap", 1, 1, [&runner, &engine, &input](const ScriptLine& l) {
        platform::SceneObject* o = runner.Lookup(l.args[0]);
        if (!o) return CommandResult::Fail("no object at " + l.args[0]);
        glm::vec2 point;
        // A UI element is tapped at the centre of its screen rectangle, while a collider needs a
        // camera to turn its world centre into a screen point. The UI test comes first, so an
        // element that also has a collider is treated as UI.
        if (platform::IsUiElement(*o)) {
            point = platform::ScreenRectOf(*o).Center();
        } else if (auto* collider = o->GetComponent<platform::BoxCollider>()) {
            platform::Camera* camera = platform::Camera::Main(engine);
            if (!camera) return CommandResult::Fail("there is no main camera to see " + l.args[0]);
            glm::vec3 s = camera->WorldToScreenPoint(collider->WorldCenter());
            // With a depth of zero or less the centre is not in front of the camera, so its x and
            // y are no point a player could touch.
            if (s.z <= 0) return CommandResult::Fail(l.args[0] + " is behind the main camera");
            point = {s.x, s.y};
        } else {
            return CommandResult::Fail(l.args[0] + " has neither a UI rectangle nor a collider");
        }
        if (!OnScreen(engine, point))
            return CommandResult::Fail(l.args[0] + " is off the screen, at (" + Number(point.x) + ", " +
                                       Number(point.y) + ")");
        Tap(runner, input, point);
        return CommandResult::Ok();
    });

    runner.AddCommand(
        "tap-at", 2, 2,
        [&runner, &input](const ScriptLine& l) {
            Tap(runner, input, PointAt(l, 0));
            return CommandResult::Ok();
        },
        [&engine](const ScriptLine& l) { return CheckPoints(engine, l, 0, 2); });

    runner.AddCommand(
        "drag", 3, 5,
        [&runner, &engine, &input](const ScriptLine& l) {
            // The first argument picks the form: a number means four screen coordinates, other
            // text is an object path. Without a duration, either form takes 0.2 seconds.
            if (IsReal(l.args[0])) {
                Drag(runner, input, PointAt(l, 0), PointAt(l, 2), l.args.size() > 4 ? RealArg(l.args[4]) : 0.2);
                return CommandResult::Ok();
            }
            platform::SceneObject* o = runner.Lookup(l.args[0]);
            if (!o) return CommandResult::Fail("no object at " + l.args[0]);
            auto* collider = o->GetComponent<platform::BoxCollider>();
            if (!collider) return CommandResult::Fail(l.args[0] + " has no collider");
            auto* renderer = o->GetComponent<platform::MeshRenderer>();
            // The layer leads to the camera that shows the object, which need not be the main one.
            std::string layer = renderer ? renderer->layer : "Default";
            platform::Camera* camera = TopCameraDrawing(engine, layer);
            if (!camera) return CommandResult::Fail("no camera draws the layer " + layer + " of " + l.args[0]);
            glm::vec3 s = camera->WorldToScreenPoint(collider->WorldCenter());
            if (s.z <= 0) return CommandResult::Fail(l.args[0] + " is behind the camera " + camera->Object().Path());
            // DX and DY are screen offsets: a centre at (300, 400) with 50 and -20 drags to (350,
            // 380).
            glm::vec2 from(s.x, s.y), to = from + PointAt(l, 1);
            // The ends depend on where the object is now, so this cannot be tested in the argument
            // check. Both are tested before the press, so a refused drag sends no input.
            for (glm::vec2 p : {from, to})
                if (!OnScreen(engine, p))
                    return CommandResult::Fail("the drag from " + l.args[0] + " leaves the screen, at (" +
                                               Number(p.x) + ", " + Number(p.y) + ")");
            Drag(runner, input, from, to, l.args.size() > 3 ? RealArg(l.args[3]) : 0.2);
            return CommandResult::Ok();
        },
        [&engine, &runner](const ScriptLine& l) {
            // Index of the optional duration: 4 after four coordinates, 3 after a path and two
            // offsets.
            size_t seconds = 4;
            if (IsReal(l.args[0])) {
                // The command admits three arguments for the sake of the path form, so the
                // coordinate form has to demand its fourth here.
                if (l.args.size() < 4) return std::string("drag X1 Y1 X2 Y2 [S] needs four screen points");
                std::string why = CheckPoints(engine, l, 0, 4);
                if (!why.empty()) return why;
            } else {
                for (size_t i = 1; i < 3; ++i)
                    if (auto v = ReadReal(l.args[i], -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
                        !v.value)
                        return v.error;
                if (l.args.size() > 4) return std::string("drag PATH DX DY [S] takes at most four arguments");
                seconds = 3;
            }
            if (l.args.size() <= seconds) return std::string();
            // One move a frame, after the press frame.
            const NumberRead<double> s = ReadReal(l.args[seconds], 0, runner.MaxSeconds() - runner.FrameTime());
            if (!s.value) return s.error;
            // Zero is the lower bound given to ReadReal, so it needs its own refusal.
            if (*s.value <= 0) return "the drag's duration must be above 0: " + l.args[seconds];
            return std::string();
        });

    runner.AddCommand(
        "key", 1, -1,
        [&runner, &input](const ScriptLine& l) {
            // The keys go down together and are held for one frame, so several names make a chord.
            // No frame is run after the releases.
            for (auto& k : l.args) KeyAt(runner, input, k, true);
            runner.Frames(1);
            for (auto& k : l.args) KeyAt(runner, input, k, false);
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) {
            for (auto& k : l.args)
                if (!platform::InputModule::IsKeyName(k))
                    return "unknown key \"" + k +
                           "\" (a to z, 0 to 9, space, return, escape, backspace, tab, up, down, left, "
                           "right, f1 to f12)";
            return std::string();
        });

    runner.AddCommand(
        "tilt", 1, 1,
        [&input](const ScriptLine& l) {
            // Starts from the current acceleration so that y and z keep their values and x alone
            // changes.
            glm::vec3 a = input.Acceleration();
            a.x = static_cast<float>(RealArg(l.args[0]));
            input.SetAcceleration(a);
            return CommandResult::Ok();
        },
        [](const ScriptLine& l) { return ReadReal(l.args[0], -MAX_TILT, MAX_TILT).error; });
}

void RouteInputThroughWindow(ScriptRunner& runner, desktop::Window& window) {
    using Action = desktop::Window::PointerAction;
    // The route keeps a reference to the window, so the window must outlive it or the route must
    // be cleared first.
    runner.inputRoute.pointer = [&window](Pointer action, glm::vec2 point) {
        window.PostPointer(action == Pointer::Press  ? Action::Press
                           : action == Pointer::Move ? Action::Move
                                                     : Action::Release,
                           point);
    };
    // The names were checked when the script was read.
    runner.inputRoute.key = [&window](const std::string& key, bool down) { window.PostKey(key, down); };
}

}  // namespace app
