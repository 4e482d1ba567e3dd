#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/widgets/CallbackList.h"
#include "platform/widgets/PointerEvents.h"

namespace platform {

enum class DragPhase { Start, Step, End };

// One event of a drag. A drag starts when the pointer has moved DRAG_THRESHOLD from where it was
// pressed; the start is followed at once by the first step, which carries the movement since the press;
// later steps carry the movement since the previous step, and the end the movement since the last step.
struct DragEvent {
    DragPhase phase = DragPhase::Step;
    glm::vec2 position{0.0f};       // the pointer now
    glm::vec2 pressPosition{0.0f};  // where the drag's press began
    glm::vec2 delta{0.0f};
    int button = 0;  // 0: touch or primary mouse button, 1: secondary, 2: middle
};

// What a tap reached, for the module's tap listeners.
struct TapInfo {
    PointerEvent event;
    bool onUi = false;           // a UI graphic was hit (the world was not asked)
    Handle<SceneObject> hit;     // the object of the graphic or collider hit; empty: nothing
    Handle<Component> receiver;  // the click handler that took the tap; empty: none
};

// The pointer, keys and acceleration of the device. Front ends (the headless runner, the window) feed
// it presses, moves, releases and keys at any time; they take effect in the next step's input dispatch,
// in the order fed, where presses and releases become taps and drags:
// - A release of the primary button (0) within DRAG_THRESHOLD of its press is a tap. It goes to the
//   topmost UI graphic under the point that takes taps (see RaycastUi); if there is one, the nearest
//   click handler on its object or the objects above it gets it, and nothing else does, even when
//   there is no handler or the handler (a button that is not interactable) does nothing. When no
//   graphic is hit, a ray from the main camera goes through the point, and the nearest click handler
//   on the nearest collider's object or the objects above it gets the tap. Then fullscreen TapGestures
//   and the tap listeners hear it.
// - Any button may drag; drag events go to the drag listeners.
// One press gesture at a time: while one button is held, presses of other buttons change only the
// button state. The per-step state (GetKeyDown, GetMouseButtonUp, …) holds for the step in which
// the event was dispatched.
class InputModule : public EngineModule {
public:
    static constexpr float DRAG_THRESHOLD = 10.0f;  // screen points
    static constexpr int BUTTON_COUNT = 3;

    explicit InputModule(Engine& engine) : engine_(engine) {}

    // The engine's input module, added when missing. Not during a step.
    static InputModule& Install(Engine& engine);

    // Key names: "a" to "z", "0" to "9", "space", "return", "escape", "backspace", "tab", "up",
    // "down", "left", "right"; letters in either case ("W" is "w").
    static bool IsKeyName(std::string_view name);

    // ---- feeding (front ends) ----
    void PointerPress(glm::vec2 screen, int button = 0);
    void PointerMove(glm::vec2 screen);
    void PointerRelease(glm::vec2 screen, int button = 0);
    void PressKey(std::string_view name);
    void ReleaseKey(std::string_view name);
    // The device's acceleration in g, from now on (a device without a sensor reports zero).
    void SetAcceleration(glm::vec3 acceleration) { acceleration_ = acceleration; }

    // ---- reading (game code) ----
    // Went down / is held / went up in this step. An unknown key name is logged once and reads false.
    bool GetKeyDown(std::string_view name) const;
    bool GetKey(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    // The pointer's latest position (after this step's events).
    glm::vec2 MousePosition() const { return mouse_; }
    // Where the button's latest press began, and its latest release.
    glm::vec2 PressPosition(int button) const;
    glm::vec2 ReleasePosition(int button) const;
    bool IsDragging() const { return gesture_ && gesture_->dragging; }
    glm::vec3 Acceleration() const { return acceleration_; }

    // ---- listeners (code) ----
    // A listener with an owner is dropped once the owner is destroyed.
    int AddDragListener(std::function<void(const DragEvent&)> listener, Handle<Component> owner = {});
    void RemoveDragListener(int id);
    int AddTapListener(std::function<void(const TapInfo&)> listener, Handle<Component> owner = {});
    void RemoveTapListener(int id);

    // Delivers a tap at once, as a release would (the press and release positions of the event).
    void DeliverTap(const PointerEvent& event);

    void BeginStep(Engine& engine, double dt) override;
    void DispatchInput(Engine& engine) override;

private:
    enum class Kind { Press, Move, Release, KeyDown, KeyUp };
    struct Queued {
        Kind kind;
        glm::vec2 point{0.0f};
        int button = 0;
        std::string key;
    };
    struct Gesture {
        int button = 0;
        glm::vec2 press{0.0f};
        glm::vec2 last{0.0f};
        bool dragging = false;
    };

    void OnPress(glm::vec2 p, int button);
    void OnMove(glm::vec2 p);
    void OnRelease(glm::vec2 p, int button);
    void Track(glm::vec2 p);
    void Emit(DragPhase phase, glm::vec2 position, glm::vec2 delta);
    bool CheckKey(std::string_view name, std::string& key) const;
    void Trace(const std::string& text) const;

    Engine& engine_;
    std::vector<Queued> queue_;
    std::set<std::string> keysHeld_, keysDown_, keysUp_;
    mutable std::set<std::string> reportedKeys_;
    std::array<bool, BUTTON_COUNT> held_{}, down_{}, up_{};
    std::array<glm::vec2, BUTTON_COUNT> pressAt_{}, releaseAt_{};
    glm::vec2 mouse_{0.0f};
    std::optional<Gesture> gesture_;
    glm::vec3 acceleration_{0.0f};
    CallbackList<const DragEvent&> dragListeners_;
    CallbackList<const TapInfo&> tapListeners_;
};

// Registers TapGesture.
void RegisterInputTypes(Registry& registry);
// Registers the widget and input types and adds the input module (not during a step).
void InstallInput(Engine& engine);

}  // namespace platform
