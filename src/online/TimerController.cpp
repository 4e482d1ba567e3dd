/*
 * Compares the seconds counted with RECOVERY_TIME and, once they are greater, raises GameData's
 * advert flags and parks second at -1, which keeps Update idle until second is set again.
 */
#include "online/TimerController.h"

#include "platform/Engine.h"
#include "state/GameData.h"

void TimerController::Start() {
    start_time = static_cast<float>(GetEngine().Time().RunningTime());
    CalculateRocoveryTime();
}

void TimerController::Update() {
    if (!isCalculate || second == -1.0f) return;
    second = static_cast<float>(GetEngine().Time().RunningTime()) - start_time;
    // Strictly greater: with the default, exactly 900 seconds is not enough.
    if (RECOVERY_TIME < second) Passed();
}

void TimerController::CalculateRocoveryTime() {
    if (GameData* game = GameData::instance) {
        const int64_t away = GetEngine().Time().LocalNow().ToSeconds() - game->ADsTime().ToSeconds();
        second = static_cast<float>(away);
        if (RECOVERY_TIME < second) Passed();
    } else {
        GetLog().Error(Object().Path() + ": TimerController: no GameData: the advert interval is not measured");
    }
    isCalculate = true;
}

// Zeroing second also clears the -1 that stops Update; isCalculate keeps its value.
void TimerController::SetRecoveryTime() {
    start_time = static_cast<float>(GetEngine().Time().RunningTime());
    second = 0.0f;
}

void TimerController::Passed() {
    // The record's flag is saved with the next change that saves.
    if (GameData* game = GameData::instance) {
        game->SetIsDisplayAds(true);
        game->isAdPop = true;
    }
    second = -1.0f;
}
