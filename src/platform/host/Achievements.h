#pragma once

#include <string>
#include <vector>

namespace platform {

class Log;

// The platform's achievements service, as the host offers it. Installed as an engine service; without one
// nothing is submitted. The game keeps its own record of achievements; this only tells the platform.
class AchievementService {
public:
    virtual ~AchievementService() = default;
    // `number` is the achievement's number as the content writes it ("14").
    virtual void Submit(const std::string& number) = 0;
};

// The headless stand-in: logs "achievement: " + the number.
class LoggingAchievementService : public AchievementService {
public:
    explicit LoggingAchievementService(Log& log) : log_(log) {}
    void Submit(const std::string& number) override;

private:
    Log& log_;
};

// Keeps every number submitted (tests).
class RecordingAchievementService : public AchievementService {
public:
    std::vector<std::string> submitted;
    void Submit(const std::string& number) override { submitted.push_back(number); }
};

}  // namespace platform
