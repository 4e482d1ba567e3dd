#pragma once

#include "state/Singleton.h"

// The language switch, held by Singleton: true (position 0, Chinese) from its creation; code may turn it.
class CommonConst {
public:
    bool isChinesization = true;

private:
    friend class Singleton<CommonConst>;
    CommonConst() = default;
};
