/*
 * Keeps a mini game run's clock as a double sum with a float copy for readers, and fills the two
 * place maps, whose entries start out false.
 */
#include "state/MiniGameRun.h"

#include <string>

#include "platform/log/Log.h"

void MiniGameRun::Start() {
    SetPlayTime(0);
    finished = false;
    keyPlaceDic.Clear();
    eventPlaceDic.Clear();
}

double MiniGameRun::Clock() const {
    // A caller that wrote playTime itself has set the clock.
    return static_cast<float>(clock_) == playTime ? clock_ : playTime;
}

void MiniGameRun::AddTime(double seconds) {
    // Starting from Clock() instead of clock_ keeps a playTime that was written directly; it
    // becomes the new base of the sum.
    clock_ = Clock() + seconds;
    playTime = static_cast<float>(clock_);
}

void MiniGameRun::SetPlayTime(float seconds) {
    clock_ = seconds;
    playTime = seconds;
}

void MiniGameRun::AddKeyPlace(int no, platform::Log& log) {
    if (!keyPlaceDic.Insert(no, false))
        log.Error("mini game scalpel place listed twice: " + std::to_string(no));
}

void MiniGameRun::AddEventPlace(int no, platform::Log& log) {
    if (!eventPlaceDic.Insert(no, false))
        log.Error("mini game horror place listed twice: " + std::to_string(no));
}
