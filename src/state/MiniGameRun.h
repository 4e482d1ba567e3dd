#pragma once

#include "platform/util/OrderedMap.h"

namespace platform {
class Log;
}

// One run of the mini game: its clock and the places of the scalpels and the horror events, each
// numbered by its eventNo. Not saved; it lives from the start of one run to the start of the next.
class MiniGameRun {
public:
    using IntBoolMap = platform::OrderedMap<int, bool>;

    // The clock as content and the result screen read it: the sum below, as a float.
    float playTime = 0;
    IntBoolMap keyPlaceDic;    // scalpel places: found or not
    IntBoolMap eventPlaceDic;  // horror places: triggered or not
    // Once the last scalpel is found the clock stays stopped, whoever asks it to run.
    bool finished = false;

    // Clock 0, no places, not finished.
    void Start();
    // The clock's sum of frame times. Summed in double: a float sum of 1/60 s frames drifts by whole
    // seconds within an hour.
    double Clock() const;
    void AddTime(double seconds);
    void SetPlayTime(float seconds);
    // Lists a place as not found / not triggered; a number already listed is logged and stays.
    void AddKeyPlace(int no, platform::Log& log);
    void AddEventPlace(int no, platform::Log& log);
    // Marks a place found / triggered (a number not listed is listed so).
    void MarkKeyFound(int no) { keyPlaceDic.Ref(no) = true; }
    void MarkEventTriggered(int no) { eventPlaceDic.Ref(no) = true; }

private:
    double clock_ = 0;
};
