#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"

// The small components that give the views their feel: turning a panorama by dragging, the picture
// shake, the screen fit, the UI camera binding, the tap sparkle, the hint arrow and the blindfold's
// close handler. None takes part in the event sequence.

// On the camera rig of a panorama view: a horizontal drag sets a turning speed that coasts to a stop.
class RotateCameraScript : public platform::Component, public platform::Inspectable {
public:
    float orbitSpeedY = 0.0f;         // degrees per frame
    float rotYSpeedModifier = 0.25f;  // drag points to degrees per frame

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // "yaw=… orbitSpeedY=…" for tree dumps.
    std::string Inspect() const override;

private:
    int dragListener_ = -1;
};

// On the full-image canvas: the receiver of the broadcast "Shake".
class CameraScript : public platform::Component {
public:
    glm::vec3 originPosition{0.0f};
    glm::quat originRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float shake_intensity = 0.0f;
    float shake_decay = 0.0f;

    void Shake();
    void Update() override;
};

// Fits the portrait design into the engine's screen: centred bars left and right on wider screens.
class CameraAspect : public platform::Component {
public:
    float width = 750.0f;
    float height = 1334.0f;
    float pixelPerUnit = 100.0f;

    void Awake() override;
};

// Binds its canvas to the camera of the scene object "UICamera".
class CanvasCameraScript : public platform::Component {
public:
    void Start() override;
};

// Shows Effect01 for 0.4 s where its tap recogniser hears a tap, 5 units in front of its own camera.
class TouchEffect : public platform::Component {
public:
    platform::TemplateRef Effect01;

    void Start() override;
    void OnDestroy() override;

private:
    void Sparkle(glm::vec2 screenPoint);
    int tapHandler_ = -1;
};

// A hint arrow that bobs sideways for ever.
class ArrowScript : public platform::Component {
public:
    void Start() override;
};

// The close handler of the blindfold overlay: reopens both touch gates.
class BlindfoldScript : public platform::Component {
public:
    void DestroyObject();
    void PlaySE(const std::string& se_name);
};
