#include "state/MiniGameRun.h"

#include <string>

#include "platform/log/Log.h"

void MiniGameRun::Start() {
    playTime = 0;
    keyPlaceDic.Clear();
    eventPlaceDic.Clear();
}

void MiniGameRun::AddKeyPlace(int no, platform::Log& log) {
    if (!keyPlaceDic.Insert(no, false))
        log.Error("mini game scalpel place listed twice: " + std::to_string(no));
}

void MiniGameRun::AddEventPlace(int no, platform::Log& log) {
    if (!eventPlaceDic.Insert(no, false))
        log.Error("mini game horror place listed twice: " + std::to_string(no));
}
