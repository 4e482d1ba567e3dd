#pragma once

// The advert-recovery timer's side of the return from the background. The timer (a component on the
// persistent "GameData" object) implements it; without one, the room's pause handling skips it.
class AdvertRecovery {
public:
    virtual ~AdvertRecovery() = default;
    // The time away is being measured (false while the application is in the background).
    virtual void SetCalculate(bool isCalculate) = 0;
    virtual void CalculateRocoveryTime() = 0;
};
