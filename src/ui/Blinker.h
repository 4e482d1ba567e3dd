#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class SceneObject;
}

// Blinks its object's picture: the alpha moves by _Step each frame and turns back on the first frame
// it is found outside 0 to 1 (so it overshoots each end by at most one step).
class Blinker : public platform::Component {
public:
    float _Step = 0.05f;

    void Start() override;
    void Update() override;

private:
    platform::Handle<platform::SceneObject> self_;
};
