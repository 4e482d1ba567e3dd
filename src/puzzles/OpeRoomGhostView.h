#pragma once

#include "platform/scene/Component.h"
#include "platform/world/Visibility.h"

// The operating room's bed ghost: the first time it comes into view after the lamp's key, it starts the
// event named like its object and takes the lamp away with it.
class OpeRoomGhostView : public platform::Component, public platform::VisibilityListener {
public:
    void Start() override;
    void OnBecameVisible() override;
};

// Turns its object's collider on when it starts (a target that a template keeps off until shown).
class BoxShow : public platform::Component {
public:
    void Start() override;
};
