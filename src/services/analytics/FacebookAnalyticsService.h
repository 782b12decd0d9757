#pragma once
#include <string>

#include "platform/routine/Routine.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Engine {
class AnalyticsClients;
}

namespace Quillon::Analytics {

// Reports to Facebook. Its client starts asynchronously; every event waits for it in a routine of
// its own and is sent in the frame in which the client is ready. While the client's interface
// covers the game, the game's time scale is 0.
class FacebookAnalyticsService : public AnalyticsService,
                                 public LevelAchievedEvent::ILogger,
                                 public LevelStartedEvent::ILogger {
public:
    void Awake() override;

    void LevelStarted(int levelIndex) override;
    void LevelAchieved(int levelIndex) override;
    void SendEventLog(const std::string& eventKey, const EventData& additionData) override;

    // Sends that are waiting for the client.
    int WaitingSends() const { return m_Waiting; }

private:
    void OnInitComplete();
    void OnHideUnity(bool isGameShown);
    void Send(const std::string& eventKey, const EventData& data);
    Engine::Routine CR_LogEvent(std::string eventKey, EventData data);

    Engine::AnalyticsClients* m_Clients = nullptr;
    int m_Waiting = 0;
};

}  // namespace Quillon::Analytics
