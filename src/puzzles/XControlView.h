#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

// The mortuary's colour dial: three sliders of 0 to 10, a decision button, and under it the exit key
// (4, 7, 2 once the mannequin is in place) and a bonus setting (5, 2, 1).
class XControlView : public platform::Component {
public:
    static constexpr int MAX_SETTING = 10;
    static constexpr const char* ANIMATION = "Anim_x_controll";

    int red_mem = 0, green_mem = 0, blue_mem = 0;
    platform::ObjectRef RedMemory, GreenMemory, BlueMemory;
    platform::ObjectRef Key;
    platform::ObjectRef EventDisplay;

    void Start() override;
    void PushPrevButton(const std::string& color);
    void PushNextButton(const std::string& color);
    void PushDecision();
    // False (the panel dead or unpowered, answered) when presses are not taken.
    bool CheckPower();
    void DisplayCompleteMsg();
    // A knob's local x for a setting.
    static float KnobX(int setting) { return static_cast<float>(setting * 41 - 204); }

private:
    void Step(const std::string& color, int by);
};
