#pragma once

#include <string>

#include "platform/Engine.h"

class GameData;

// Plays a random ambient effect of the current place now and then, through the sound controller's
// random ambient channel. Lives with each load of the story scene and starts counting anew each time.
class RandomSoundManager : public platform::Component {
public:
    // Seconds until the next random ambient effect; negative means none is due. Setting it starts the
    // countdown from the new value.
    float sec = -1.0f;

    void Start() override;
    void Update() override;

private:
    GameData* Data();
    void DrawDelay(GameData& data, const std::string& place);
    void SetDelay(double seconds);
    void PlayRandomEffect(const std::string& place);

    // The countdown kept exactly: summing frame times in `sec`'s single precision drifts by a frame
    // over a minute. `shownSec_` is what was last written to `sec`, so that a write from outside is seen.
    double remaining_ = -1.0;
    float shownSec_ = -1.0f;

    bool reportedNoGameData_ = false;
    bool reportedNoController_ = false;
};
