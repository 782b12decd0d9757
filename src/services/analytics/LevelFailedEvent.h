#pragma once

namespace Quillon::Analytics {

class AnalyticsManager;

// The level-failed event. A service that implements ILogger reports it in its own words; every
// other enabled service gets "level_failed" with "level_index".
class LevelFailedEvent {
public:
    class ILogger {
    public:
        virtual ~ILogger() = default;
        virtual void LevelFailed(int levelIndex) = 0;
    };

    static constexpr const char* kEventKey = "level_failed";
    static constexpr const char* kLevelIndex = "level_index";

    // Fans the event out through the manager (nothing without one). An error of a service is
    // logged and ends the fan-out there: the services after it receive nothing for this event.
    static void LevelFailed(AnalyticsManager* manager, int levelIndex);
};

}  // namespace Quillon::Analytics
