/*
 * Turns queued pointer and key input into per-step state, drags and taps. The feeding methods
 * append to a queue; BeginStep clears the down and up marks of the last step, then DispatchInput
 * replays the queue in order and sets new ones, so queries about them are meaningful after
 * dispatch. A press starts a single shared gesture, which becomes a drag once the pointer has
 * moved far enough and otherwise ends as a tap. Taps go to the UI or world object hit, then to
 * fullscreen tap gestures, then to the tap listeners.
 */
#include "platform/input/InputModule.h"

#include "platform/util/Numbers.h"

#include <charconv>
#include <cmath>

#include "platform/input/TapGesture.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/UiRaycast.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"

namespace platform {
namespace {

std::string Number(float v) {
    return WriteFloat(v);
}

std::string Point(glm::vec2 p) {
    std::string out = "(";
    out.append(Number(p.x)).append(", ").append(Number(p.y)).append(")");
    return out;
}

// Folds ASCII letters alone, independent of the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Describe(const Component& c) {
    return (c.Type() ? c.Type()->name : std::string("component")) + " on " + c.Object().Path();
}

// Guards the per-button arrays: feeding methods refuse a bad number before queueing it, and the
// queries answer false or a zero point.
bool ValidButton(int button) {
    return button >= 0 && button < InputModule::BUTTON_COUNT;
}

}  // namespace

InputModule& InputModule::Install(Engine& engine) {
    if (auto* m = engine.GetModule<InputModule>()) return *m;
    return engine.AddModule(std::make_unique<InputModule>(engine));
}

bool InputModule::IsKeyName(std::string_view name) {
    std::string k = Lower(name);
    if (k.size() == 1) return (k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9');
    for (const char* n : {"space", "return", "escape", "backspace", "tab", "up", "down", "left", "right"})
        if (k == n) return true;
    // f1 … f12
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f' && k[1] >= '1' && k[1] <= '9') {
        if (k.size() == 2) return true;
        return k[1] == '1' && k[2] >= '0' && k[2] <= '2';
    }
    return false;
}

void InputModule::Trace(const std::string& text) const {
    engine_.GetLog().Trace("input", text);
}

// ---- feeding ----

void InputModule::PointerPress(glm::vec2 screen, int button) {
    if (!ValidButton(button)) {
        engine_.GetLog().Error("input: no pointer button " + std::to_string(button));
        return;
    }
    queue_.push_back({Kind::Press, screen, button, {}});
}

void InputModule::PointerMove(glm::vec2 screen) {
    queue_.push_back({Kind::Move, screen, 0, {}});
}

void InputModule::PointerRelease(glm::vec2 screen, int button) {
    if (!ValidButton(button)) {
        engine_.GetLog().Error("input: no pointer button " + std::to_string(button));
        return;
    }
    queue_.push_back({Kind::Release, screen, button, {}});
}

void InputModule::PressKey(std::string_view name) {
    std::string key;
    if (CheckKey(name, key)) queue_.push_back({Kind::KeyDown, {}, 0, key});
}

void InputModule::ReleaseKey(std::string_view name) {
    std::string key;
    if (CheckKey(name, key)) queue_.push_back({Kind::KeyUp, {}, 0, key});
}

// ---- reading ----

bool InputModule::CheckKey(std::string_view name, std::string& key) const {
    key = Lower(name);
    if (IsKeyName(key)) return true;
    // insert reports true the first time a name is seen, so code that asks for a bad key on every
    // step logs one error. Spellings that differ just in case count as the same name.
    if (reportedKeys_.insert(key).second)
        engine_.GetLog().Error("input: unknown key name \"" + std::string(name) + "\"");
    return false;
}

// True for the step in which the key went down; GetKey stays true for as long as it is held.
bool InputModule::GetKeyDown(std::string_view name) const {
    std::string key;
    return CheckKey(name, key) && keysDown_.count(key) > 0;
}

bool InputModule::GetKey(std::string_view name) const {
    std::string key;
    return CheckKey(name, key) && keysHeld_.count(key) > 0;
}

bool InputModule::GetKeyUp(std::string_view name) const {
    std::string key;
    return CheckKey(name, key) && keysUp_.count(key) > 0;
}

bool InputModule::GetMouseButtonDown(int button) const {
    return ValidButton(button) && down_[button];
}
bool InputModule::GetMouseButton(int button) const {
    return ValidButton(button) && held_[button];
}
bool InputModule::GetMouseButtonUp(int button) const {
    return ValidButton(button) && up_[button];
}

// Keeps its value after the button is released, until that button's next press.
glm::vec2 InputModule::PressPosition(int button) const {
    return ValidButton(button) ? pressAt_[button] : glm::vec2(0.0f);
}

glm::vec2 InputModule::ReleasePosition(int button) const {
    return ValidButton(button) ? releaseAt_[button] : glm::vec2(0.0f);
}

// ---- listeners ----

int InputModule::AddDragListener(std::function<void(const DragEvent&)> listener, Handle<Component> owner) {
    return dragListeners_.Add(std::move(listener), owner);
}
void InputModule::RemoveDragListener(int id) {
    dragListeners_.Remove(id);
}

int InputModule::AddTapListener(std::function<void(const TapInfo&)> listener, Handle<Component> owner) {
    return tapListeners_.Add(std::move(listener), owner);
}
void InputModule::RemoveTapListener(int id) {
    tapListeners_.Remove(id);
}

// ---- the step ----

void InputModule::BeginStep(Engine&, double) {
    // Held keys and buttons are left alone, as they last until a release arrives.
    keysDown_.clear();
    keysUp_.clear();
    down_.fill(false);
    up_.fill(false);
}

void InputModule::DispatchInput(Engine&) {
    // Events fed by handlers while these run wait for the next step.
    std::vector<Queued> events;
    events.swap(queue_);
    for (const Queued& e : events) {
        switch (e.kind) {
            case Kind::Press:
                OnPress(e.point, e.button);
                break;
            case Kind::Move:
                OnMove(e.point);
                break;
            case Kind::Release:
                OnRelease(e.point, e.button);
                break;
            case Kind::KeyDown:
                // A repeated key-down for a key already held is not a new press. A down and an up
                // in the same step leave both marks set and the key not held, so a quick stroke is
                // not lost.
                if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
                break;
            case Kind::KeyUp:
                // A release without an earlier press marks nothing.
                if (keysHeld_.erase(e.key)) keysUp_.insert(e.key);
                break;
        }
    }
}

void InputModule::OnPress(glm::vec2 p, int button) {
    mouse_ = p;
    // A second press of a held button moves the pointer but keeps the original press position and
    // gesture.
    if (held_[button]) return;
    held_[button] = true;
    down_[button] = true;
    pressAt_[button] = p;
    // The first button down owns the gesture until it is released. Another button pressed
    // meanwhile gets its down, held and up marks, but no drag or tap.
    if (!gesture_) gesture_ = Gesture{button, p, p, false};
}

void InputModule::OnMove(glm::vec2 p) {
    mouse_ = p;
    if (gesture_) Track(p);
}

// Start and the first Step both carry the whole way from the press, and later Steps the way since
// the previous one. If a press at (10, 10) and a move to (40, 10) reach the threshold, both report
// (30, 0); a move to (45, 10) then reports (5, 0). Adding the Step and End deltas gives the full
// movement, so Start's delta must not be added as well.
void InputModule::Track(glm::vec2 p) {
    Gesture& g = *gesture_;
    if (!g.dragging) {
        if (glm::length(p - g.press) < DRAG_THRESHOLD) return;
        g.dragging = true;
        // Set before the events go out, so the next move is measured from here.
        g.last = p;
        Emit(DragPhase::Start, p, p - g.press);
        // Start's listeners have just run, so the gesture is tested again, and it is read afresh
        // rather than through g.
        if (gesture_) Emit(DragPhase::Step, p, p - gesture_->press);
        return;
    }
    // A move to the same point sends no Step.
    if (p == g.last) return;
    glm::vec2 delta = p - g.last;
    g.last = p;
    Emit(DragPhase::Step, p, delta);
}

void InputModule::OnRelease(glm::vec2 p, int button) {
    mouse_ = p;
    if (!held_[button]) return;
    held_[button] = false;
    up_[button] = true;
    releaseAt_[button] = p;
    // Releasing a button that does not own the gesture leaves the owner's drag running.
    if (!gesture_ || gesture_->button != button) return;
    // The release point may be the first one far enough away, with no move before it. Track then
    // sends Start and Step, and the End below follows with a zero delta, so such a release is a
    // drag and not a tap.
    if (!gesture_->dragging) Track(p);
    if (!gesture_) return;
    Gesture g = *gesture_;
    if (g.dragging) {
        Emit(DragPhase::End, p, p - g.last);
        gesture_.reset();
        return;
    }
    // Cleared before the tap is delivered, so the click handlers run with no gesture in progress;
    // the copy still holds the press position.
    gesture_.reset();
    // Other buttons can drag but do not tap.
    if (button == 0) DeliverTap(PointerEvent{p, g.press, 0});
}

// Needs a live gesture, from which it takes the press position and the button.
void InputModule::Emit(DragPhase phase, glm::vec2 position, glm::vec2 delta) {
    DragEvent e{phase, position, gesture_->press, delta, gesture_->button};
    // Steps are left out of the trace, since a drag can send one for every move.
    if (phase != DragPhase::Step)
        Trace(std::string(phase == DragPhase::Start ? "drag start at " : "drag end at ") + Point(position) +
              (phase == DragPhase::Start ? " from " + Point(e.pressPosition) : std::string()) + " button " +
              std::to_string(e.button) + ": " + std::to_string(dragListeners_.Size()) + " listener(s)");
    dragListeners_.Invoke(e);
}

void InputModule::DeliverTap(const PointerEvent& event) {
    Engine& engine = engine_;
    const std::string at = "tap at " + Point(event.position) + ": ";
    TapInfo info;
    info.event = event;
    ClickTarget target;
    std::string hitText;
    // UI comes before the world, and a graphic that is hit takes the tap even when no click
    // handler is found for it: the world behind is not tried.
    if (auto ui = RaycastUi(engine, event.position)) {
        SceneObject& obj = ui->graphic->Object();
        info.onUi = true;
        info.hit = obj.GetHandle();
        hitText = "UI " + obj.Path();
        target = FindClickHandler(obj);
    } else if (Camera* camera = Camera::Main(engine)) {
        if (auto hit =
                Physics::Raycast(engine, camera->ScreenPointToRay(event.position), Physics::INFINITE)) {
            SceneObject& obj = hit->collider->Object();
            info.hit = obj.GetHandle();
            hitText = "world " + obj.Path();
            target = FindClickHandler(obj);
        } else {
            hitText = "nothing hit";
        }
    } else {
        hitText = "nothing hit (no UI graphic there and no main camera)";
    }

    if (target.handler) {
        info.receiver = target.component->GetHandle();
        // Described before the click because the text is used again afterwards, when the handler
        // may have destroyed its component.
        std::string who = Describe(*target.component);
        Trace(at + hitText + " -> " + who);
        if (!target.handler->OnPointerClick(event)) Trace(at + who + " did nothing (not interactable)");
    } else {
        Trace(at + hitText + (info.hit ? " (no click handler)" : ""));
    }

    std::vector<Handle<TapGesture>> fullscreen;
    // Collected as handles first, because a tap callback may destroy or disable other gestures;
    // each is checked again just before its turn. The gesture that already received the click as
    // the target is left out, so it does not fire twice.
    for (TapGesture* g : TapGesture::Live(engine))
        if (g->fullscreen && g != target.component) fullscreen.push_back(g->HandleAs<TapGesture>());
    for (auto& h : fullscreen) {
        TapGesture* g = h.Get();
        if (!g || !g->IsActiveAndEnabled()) continue;
        Trace(at + "fullscreen " + Describe(*g));
        g->OnPointerClick(event);
    }
    // Listeners come last and hear of every tap delivered here, even one that hit nothing;
    // info.hit and info.receiver are then unset.
    tapListeners_.Invoke(info);
}

void RegisterInputTypes(Registry& r) {
    r.Register<TapGesture>("TapGesture")
        .Field("fullscreen", &TapGesture::fullscreen)
        .Field("onTap", &TapGesture::onTap);
}

// Registers the widget and input types with the engine and makes sure the module exists. Install
// returns a module that is already there, so its queue and listeners are kept.
void InstallInput(Engine& engine) {
    RegisterWidgetTypes(engine.Types());
    RegisterInputTypes(engine.Types());
    InputModule::Install(engine);
}

}  // namespace platform
