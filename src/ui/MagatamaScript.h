#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

// Shows the player's whole magatama balance (free + paid), kept up to date once a frame.
class MagatamaScript : public platform::Component {
public:
    platform::ObjectRef Text_;

    void Start() override;
};
