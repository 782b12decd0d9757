#pragma once

namespace Quillon::Analytics {

class AnalyticsManager;

// The level-achieved event. A service that implements ILogger reports it in its own words; every
// other enabled service gets "level_achieved" with "level_index".
class LevelAchievedEvent {
public:
    class ILogger {
    public:
        virtual ~ILogger() = default;
        virtual void LevelAchieved(int levelIndex) = 0;
    };

    static constexpr const char* kEventKey = "level_achieved";
    static constexpr const char* kLevelIndex = "level_index";

    // Fans the event out through the manager (nothing without one). An error of a service is
    // logged and ends the fan-out there: the services after it receive nothing for this event.
    static void LevelAchieved(AnalyticsManager* manager, int levelIndex);
};

}  // namespace Quillon::Analytics
