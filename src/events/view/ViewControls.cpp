/*
 * Holds small components that work independently of each other, driven by engine callbacks, drags
 * and taps. What links two of them is GameData: the panorama drag obeys canTouch, and closing the
 * blindfold sets it. The shake fades by a fixed step per frame, while the panorama's coasting is
 * damped by frame time. Registered listeners are kept as ids, with -1 for none, and are removed
 * through the same module or component that issued them.
 */
#include "events/view/ViewControls.h"

#include <sstream>

#include "events/LogMarkers.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/input/TapGesture.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/Canvas.h"
#include "platform/world/Camera.h"
#include "sound/SoundController.h"
#include "state/GameData.h"

namespace log_marker = events::log_marker;

namespace {
// The drag of the secondary mouse button is left to the desktop (it never turns the view).
constexpr int SECONDARY_BUTTON = 1;
}  // namespace

// ---- RotateCameraScript ----

void RotateCameraScript::OnEnable() {
    // Speed left over from before the view was disabled would otherwise go on turning it.
    orbitSpeedY = 0.0f;
    auto* input = GetEngine().GetModule<platform::InputModule>();
    if (!input) return;
    dragListener_ = input->AddDragListener(
        [this](const platform::DragEvent& drag) {
            // Only the moving part of a drag sets the speed; its other phases leave the coasting
            // alone.
            if (drag.phase != platform::DragPhase::Step || drag.button == SECONDARY_BUTTON) return;
            if (!GameData::instance || !GameData::instance->canTouch) return;
            // Assigned, not added, so the latest step alone decides: a step of 40 points gives 40
            // * 0.25 = 10 degrees per frame.
            orbitSpeedY = drag.delta.x * rotYSpeedModifier;
        },
        GetHandle());
}

void RotateCameraScript::OnDisable() {
    if (dragListener_ < 0) return;
    if (auto* input = GetEngine().GetModule<platform::InputModule>())
        input->RemoveDragListener(dragListener_);
    dragListener_ = -1;
}

void RotateCameraScript::Update() {
    platform::Transform& t = Object().GetTransform();
    float yaw = t.LocalEulerAngles().y;
    // Pitch and roll are written as zero every frame, so a tilt given to the rig elsewhere does
    // not last.
    t.SetLocalEulerAngles({0.0f, yaw + orbitSpeedY, 0.0f});
    // At 60 frames a second the factor is 1 - 3/60 = 0.95, so 10 degrees fall to 9.5, then 9.025,
    // and the view coasts about 200 degrees in all.
    orbitSpeedY *= 1.0f - 3.0f * static_cast<float>(GetEngine().Time().FrameTime());
}

std::string RotateCameraScript::Inspect() const {
    std::ostringstream out;
    out << "yaw=" << Object().GetTransform().LocalEulerAngles().y << " orbitSpeedY=" << orbitSpeedY;
    return out.str();
}

// ---- CameraScript ----

void CameraScript::Shake() {
    platform::Transform& t = Object().GetTransform();
    // The rest pose is kept so that each frame jitters around it; adding to the current pose would
    // let the picture wander off.
    originPosition = t.localPosition;
    originRotation = t.localRotation;
    // The strength falls from 0.2 by 0.002 a frame, so a shake lasts about 100 frames.
    shake_decay = 0.002f;
    shake_intensity = 0.2f;
}

void CameraScript::Update() {
    // Zero or less is the idle state, in which the transform is left to others.
    if (shake_intensity <= 0.0f) return;
    platform::Random& rng = GetEngine().Rng();
    platform::Transform& t = Object().GetTransform();
    t.localPosition = originPosition + rng.InsideUnitSphere() * shake_intensity;
    glm::quat q = originRotation;
    // In the first frame each quaternion component moves by at most 0.2 * 0.2 = 0.04.
    for (int i = 0; i < 4; ++i) q[i] += rng.Range(-shake_intensity, shake_intensity) * 0.2f;
    // The transform keeps rotations of unit length; the jitter above would also scale.
    t.localRotation = glm::normalize(q);
    shake_intensity -= shake_decay;
}

// ---- CameraAspect ----

void CameraAspect::Awake() {
    auto* camera = GetComponent<platform::Camera>();
    if (!camera) {
        GetLog().Error(Object().Path() + ": CameraAspect: no Camera on the object");
        return;
    }
    glm::vec2 screen = platform::Canvas::ScreenSize(GetEngine());
    // Half the design height in world units: 1334 * 0.5 / 100 = 6.67.
    camera->orthographicSize = height * 0.5f / pixelPerUnit;
    // The share of the screen's width that the design covers at full height. On 1920 x 1080 that
    // is 750 / (1334 / 1080 * 1920), about 0.316, which leaves a bar of about 0.342 on either
    // side.
    float w = width / ((height / screen.y) * screen.x);
    camera->rect = {(1.0f - w) / 2.0f, 0.0f, w, 1.0f};
}

// ---- CanvasCameraScript ----

void CanvasCameraScript::Start() {
    auto* canvas = GetComponent<platform::Canvas>();
    if (!canvas) {
        GetLog().Error(Object().Path() + ": CanvasCameraScript: no Canvas on the object");
        return;
    }
    platform::SceneObject* ui = GetEngine().Find("UICamera");
    // A missing object and an object without a Camera end in the same error below.
    platform::Camera* camera = ui ? ui->GetComponent<platform::Camera>() : nullptr;
    if (!camera) {
        GetLog().Error(Object().Path() + ": CanvasCameraScript: no active \"UICamera\" with a Camera");
        return;
    }
    canvas->SetWorldCamera(camera);
}

// ---- TouchEffect ----

void TouchEffect::Start() {
    auto* tap = GetComponent<platform::TapGesture>();
    if (!tap) {
        GetLog().Error(Object().Path() + ": TouchEffect: no TapGesture on the object");
        return;
    }
    // Without these every tap would pass without a sparkle and without a word.
    if (!GetComponent<platform::Camera>())
        GetLog().Error(Object().Path() + ": TouchEffect: no Camera on the object to place the sparkle");
    if (!Effect01.IsSet()) GetLog().Error(Object().Path() + ": TouchEffect: Effect01 is not set");
    // Hooked even after the errors above: Sparkle looks at the camera and the template anew on
    // each tap, so either may be supplied later.
    tapHandler_ =
        tap->AddTapHandler([this](const platform::PointerEvent& e) { Sparkle(e.position); }, GetHandle());
}

void TouchEffect::OnDestroy() {
    if (tapHandler_ < 0) return;
    if (auto* tap = GetComponent<platform::TapGesture>()) tap->RemoveTapHandler(tapHandler_);
    tapHandler_ = -1;
}

void TouchEffect::Sparkle(glm::vec2 screenPoint) {
    auto* camera = GetComponent<platform::Camera>();
    if (!camera || !Effect01.IsSet()) return;
    glm::vec3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 5.0f});
    platform::Engine& engine = GetEngine();
    platform::Handle<platform::SceneObject> effect = engine.Instantiate(Effect01.path, nullptr, false);
    platform::SceneObject* copy = effect.Get();
    if (!copy) return;
    copy->GetTransform().SetWorldPosition(world);
    // The closure holds a handle, not the pointer, since the copy may be destroyed within the 0.4
    // s. It does not hold this component either, so the copy is cleared even if the component has
    // gone.
    engine.After(0.4, [&engine, effect] {
        if (platform::SceneObject* o = effect.Get()) engine.Destroy(*o);
    });
}

// ---- ArrowScript ----

void ArrowScript::Start() {
    // The move is an offset, so the arrow bobs from wherever the scene placed it.
    platform::Tween::MoveBy(Object(), platform::TweenArgs()
                                          .Set("x", 1)
                                          .Set("speed", 5)
                                          .Set("loopType", "pingPong")
                                          .Set("easeType", "linear"));
}

// ---- BlindfoldScript ----

void BlindfoldScript::DestroyObject() {
    GetLog().Info(log_marker::BLINDFOLD_CLOSED);
    if (GameData::instance) {
        // Both gates are opened whatever they were before: EventView::TouchEvent needs the two
        // together.
        GameData::instance->canTouch = true;
        GameData::instance->canPushUI = true;
    }
    GetEngine().Destroy(Object());
}

void BlindfoldScript::PlaySE(const std::string& se_name) {
    // Without a sound controller the call is silent.
    if (SoundController::instance) SoundController::instance->PlaySEWithVolume(se_name, 1.0f);
}
