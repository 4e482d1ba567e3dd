#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameData;

namespace events {

// The achievement rate in percent, as the record screen and sharing show it: 50, plus the `point` of each
// achievement of the table the player has, read as a whole number (one that does not read adds nothing).
// Summed in 64 bits and not capped. `notReached` hears of each achievement the player does not have.
int64_t AchievementRate(const GameData& game, const std::function<void(const std::string& no)>& notReached = {});

}  // namespace events
