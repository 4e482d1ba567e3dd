#pragma once

#include "platform/scene/Component.h"
#include "platform/world/Visibility.h"

// A cube face is solved while a camera tagged "Red" draws it.
class IsRendered : public platform::Component, public platform::VisibilityListener {
public:
    bool isSolve = false;

    void OnWillRenderObject(platform::Camera& camera) override;
    void OnBecameInvisible() override;
};
