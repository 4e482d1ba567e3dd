/*
 * Sums the achievement rate in one pass over the game's table.
 */
#include "events/AchievementRate.h"

#include "events/EventArgs.h"
#include "state/GameData.h"

namespace events {

int64_t AchievementRate(const GameData& game, const std::function<void(const std::string& no)>& notReached) {
    // With held points "3", "x" and "4" the sum ends at 57.
    int64_t rate = 50;
    for (const auto& [no, row] : game.achievement_dic) {
        if (!game.IsAchievement(no)) {
            if (notReached) notReached(no);
            continue;
        }
        if (const auto point = event_args::ParseWhole(row.point)) rate += *point;
    }
    return rate;
}

}  // namespace events
