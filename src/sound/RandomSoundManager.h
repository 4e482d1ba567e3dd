#pragma once

#include <string>

#include "platform/Engine.h"

class GameData;

// Plays a random ambient effect of the current place now and then, through the sound controller's
// random ambient channel. Lives with each load of the story scene and starts counting anew each time.
class RandomSoundManager : public platform::Component {
public:
    // Seconds until the next random ambient effect; negative means none is due.
    float sec = -1.0f;

    void Start() override;
    void Update() override;

private:
    GameData* Data();
    void DrawDelay(GameData& data, const std::string& place);
    void PlayRandomEffect(const std::string& place);

    bool reportedNoGameData_ = false;
    bool reportedNoController_ = false;
};
