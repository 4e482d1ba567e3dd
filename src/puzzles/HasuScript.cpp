/*
 * Swings a hanging part and starts its fall event once it has been shaken enough. While the device
 * is level the part sways between two limits; a strong tilt drives it directly, and reaching
 * alternate limits three times makes it fall. The space key and the shake event, which Shake
 * sends, skip the counting. Each of these routes needs the main camera to have drawn the part.
 */
#include "puzzles/HasuScript.h"

#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/util/EventCenter.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"
#include "puzzles/PuzzleSupport.h"

void HasuScript::Start() {
    if (platform::SceneObject* part = RotateObject.Get()) {
        glm::vec3 euler = part->GetTransform().LocalEulerAngles();
        x = euler.x, y = euler.y, z = euler.z;
    } else {
        puzzles::ReportMissingPart(*this, "RotateObject (\"" + RotateObject.path + "\")");
    }
    if (!GetComponent<platform::MeshRenderer>())
        puzzles::ReportMissingPart(*this, "MeshRenderer beside the HasuScript (the lamp is never seen)");
}

void HasuScript::OnEnable() {
    // A zero listener_ means not registered, which prevents a second registration.
    if (listener_ == 0)
        listener_ = platform::EventCenter::Of(GetEngine()).AddListener(SHAKE_EVENT, [this] { yaohuan(); }, GetHandle());
}

void HasuScript::OnDisable() {
    if (listener_ != 0) platform::EventCenter::Of(GetEngine()).RemoveListener(SHAKE_EVENT, listener_);
    listener_ = 0;
}

void HasuScript::OnWillRenderObject(platform::Camera& camera) {
    if (camera.Tag() == "MainCamera") _isRendered = true;
}

float HasuScript::ClampAngle(float angle, float min, float max) {
    // Takes off a single full turn before limiting: 370 becomes 10.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle < min ? min : (angle > max ? max : angle);
}

// Once per lamp: the event's own rows set the flag later, and it must not start again meanwhile.
void HasuScript::Fall() {
    if (end_flg || puzzles::Flag(*this, KEY_FLAG)) return;
    end_flg = true;
    puzzles::StartStoryEvent(*this, FALL_EVENT);
}

void HasuScript::yaohuan() {
    if (_isRendered) Fall();
}

void HasuScript::Update() {
    auto* input = GetEngine().GetModule<platform::InputModule>();
    if (input && input->GetKeyDown("space")) {
        if (_isRendered) Fall();
        return;
    }
    const float dt = static_cast<float>(GetEngine().Time().FrameTime());
    const float tilt = input ? input->Acceleration().x : 0.0f;
    if (tilt > TILT_THRESHOLD || tilt < -TILT_THRESHOLD) {
        if (!_isRendered) return;
        // Moves against the tilt: 0.5 held for 0.1 s lowers x by 5 degrees.
        x = ClampAngle(x + dt * -100.0f * tilt, MIN_ANGLE, MAX_ANGLE);
        if (x >= yMaxLimit) {
            flg = false;
            // Only a change of side counts, so resting at one limit adds nothing. Upper, lower,
            // upper makes three.
            if (accele_way == 0 || accele_way == RIGHT) {
                accele_way = LEFT;
                ++max_count;
            }
        } else if (x <= yMinLimit) {
            flg = true;
            if (accele_way == 0 || accele_way == LEFT) {
                accele_way = RIGHT;
                ++max_count;
            }
        }
        if (max_count >= 3) Fall();
    } else {
        // Leaves a limit at 100 degrees per second, then sways at 5; flg means x is rising.
        ySpeed = (x >= yMaxLimit || x <= yMinLimit) ? 100.0f : 5.0f;
        x += flg ? ySpeed * dt : -ySpeed * dt;
        x = ClampAngle(x, MIN_ANGLE, MAX_ANGLE);
        if (x >= yMaxLimit)
            flg = false;
        else if (x <= yMinLimit)
            flg = true;
    }
    if (platform::SceneObject* part = RotateObject.Get()) part->GetTransform().SetLocalEulerAngles({x, y, z});
    // Must be drawn again before the next Update to count as seen.
    _isRendered = false;
}

void Shake::shake() {
    platform::EventCenter::Of(GetEngine()).Trigger(HasuScript::SHAKE_EVENT);
}

void Shake::Update() {
    if (puzzles::Flag(*this, HasuScript::KEY_FLAG)) Object().SetActive(false);
}
