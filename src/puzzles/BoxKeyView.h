#pragma once

#include <array>

#include "platform/scene/Component.h"

// The diary box lock of the examination room's desk: five dials of five symbols each; the answer is
// checked after every press.
class BoxKeyView : public platform::Component {
public:
    static constexpr int DIALS = 5;
    static constexpr const char* ATLAS = "Event/ExaminationRoomEvent";

    int icon_1 = 1, icon_2 = 2, icon_3 = 3, icon_4 = 4, icon_5 = 5;
    bool canTouch = true;

    void Start() override;
    // A press on dial no (1 to 5).
    void PushButton(int no);
    // The symbol after no: no + 1, or 1 after 5.
    static int SetNo(int no);

private:
    int* Dial(int no);
    void ShowSymbol(int no);
    void CheckAnswer();
};
