#pragma once

#include "events/AdvertRecovery.h"
#include "platform/scene/Component.h"

// The advert interval on the persistent "GameData": once RECOVERY_TIME seconds have passed, adverts may
// show again (GameData's IsDisplayAds and isAdPop). Measured from the record's ADsTime when the game
// starts and comes back from the background, and on engine time in between.
class TimerController : public platform::Component, public AdvertRecovery {
public:
    float second = 0.0f;  // -1 once the interval has passed
    float start_time = 0.0f;
    float RECOVERY_TIME = 900.0f;
    bool isCalculate = false;

    void Start() override;
    void Update() override;

    // second := seconds from ADsTime to the local date and time now; counting goes on.
    void CalculateRocoveryTime() override;
    void SetRecoveryTime();
    void SetCalculate(bool value) override { isCalculate = value; }

private:
    void Passed();
};
