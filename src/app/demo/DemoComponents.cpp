/*
 * Small components for demo scenes: one logs its lifecycle calls, one sends a message after a
 * delay, one switches scenes and one turns its object by dragging. They act through the engine's
 * log, timers, messages and input, and share no state with each other. The registration at the end
 * ties their fields and methods to text names.
 */
#include "app/demo/DemoComponents.h"

#include "platform/input/InputModule.h"

namespace app::demo {

void LifecycleLogger::Awake() { GetLog().Info(label + " Awake"); }
void LifecycleLogger::OnEnable() { GetLog().Info(label + " OnEnable"); }
void LifecycleLogger::Start() { GetLog().Info(label + " Start"); }
void LifecycleLogger::Update() {
    if (logUpdates) GetLog().Info(label + " Update");
}
void LifecycleLogger::OnDisable() { GetLog().Info(label + " OnDisable"); }
void LifecycleLogger::OnDestroy() { GetLog().Info(label + " OnDestroy"); }
void LifecycleLogger::Say(std::string text) { GetLog().Info(label + " says " + text); }

void DelayedMessage::Start() {
    // The target is resolved when the delay has passed, not at Start, so an object that has gone
    // by then is logged as an error and nothing is sent.
    Invoke(
        [this] {
            platform::SceneObject* to = target.Get();
            if (!to) {
                GetLog().Error("DelayedMessage on " + Object().Path() + ": target is gone: " + target.path);
                return;
            }
            // An empty arg sends a default Value, so this component cannot send an empty text.
            GetEngine().SendMessage(*to, message, arg.empty() ? platform::Value() : platform::Value(arg));
        },
        delay);
}

void SceneSwitch::Awake() {
    if (persistent) GetEngine().MarkPersistent(Object());
}

void SceneSwitch::Load(std::string scene) { GetEngine().LoadScene(std::move(scene)); }

// Without an input module nothing is registered and listener_ stays 0, the mark for no listener
// that OnDisable tests.
void DragTurn::OnEnable() {
    auto* input = GetEngine().GetModule<platform::InputModule>();
    if (!input) return;
    listener_ = input->AddDragListener(
        [this](const platform::DragEvent& e) {
            if (e.phase == platform::DragPhase::Start) return;
            platform::Transform& t = Object().GetTransform();
            glm::vec3 euler = t.LocalEulerAngles();
            // Only the y angle changes, against the drag: at 90 degrees, a delta of 10 with 0.5
            // degrees per point gives 85.
            t.SetLocalEulerAngles({euler.x, euler.y - e.delta.x * degreesPerPoint, euler.z});
        },
        GetHandle());
}

void DragTurn::OnDisable() {
    if (auto* input = GetEngine().GetModule<platform::InputModule>(); input && listener_) input->RemoveDragListener(listener_);
    // Cleared so that a later disable does not remove the same listener again.
    listener_ = 0;
}

void RegisterDemoTypes(platform::Registry& r) {
    r.Register<LifecycleLogger>("LifecycleLogger")
        .Field("label", &LifecycleLogger::label)
        .Field("logUpdates", &LifecycleLogger::logUpdates)
        .Method("Say", &LifecycleLogger::Say);
    r.Register<DelayedMessage>("DelayedMessage")
        .Field("delay", &DelayedMessage::delay)
        .Field("target", &DelayedMessage::target)
        .Field("message", &DelayedMessage::message)
        .Field("arg", &DelayedMessage::arg);
    r.Register<SceneSwitch>("SceneSwitch")
        .Field("persistent", &SceneSwitch::persistent)
        .Method("Load", &SceneSwitch::Load);
    r.Register<DragTurn>("DragTurn").Field("degreesPerPoint", &DragTurn::degreesPerPoint);
}

}  // namespace app::demo
