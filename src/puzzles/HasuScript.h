#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/world/Visibility.h"

// The operating room's swinging lamp: tilting the phone drives it into its turning points; three forced
// turns in alternating directions, the shake button or the space key drop its key while it is on
// screen. On the object whose renderer tells whether the lamp is seen.
class HasuScript : public platform::Component, public platform::VisibilityListener {
public:
    static constexpr const char* SHAKE_EVENT = "摇晃";
    static constexpr const char* KEY_FLAG = "FLG_LAMP_KEY";
    static constexpr const char* FALL_EVENT = "EVENT_LAMP_FALL_KEY";
    static constexpr float TILT_THRESHOLD = 0.2f;
    static constexpr float MIN_ANGLE = 210.0f, MAX_ANGLE = 330.0f;

    platform::ObjectRef RotateObject;
    float x = 0, y = 0, z = 0;
    float ySpeed = 250;
    float yMinLimit = 230, yMaxLimit = 310;
    bool flg = false;
    bool end_flg = false;
    bool _isRendered = false;
    int max_count = 0;
    static constexpr int LEFT = 1, RIGHT = 2;
    int accele_way = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnWillRenderObject(platform::Camera& camera) override;

    void yaohuan();
    static float ClampAngle(float angle, float min, float max);

private:
    void Fall();
    int listener_ = 0;
};

// The on-screen shake button: shakes the lamp, and hides once the lamp's key has fallen.
class Shake : public platform::Component {
public:
    void shake();
    void Update() override;
};
