/*
 * Reports events to a Facebook client that becomes ready some time after Awake. Awake looks up the
 * clients once and either activates an initialised client or starts its initialisation. Level
 * events and custom events meet in Send, which starts one CR_LogEvent routine per event. That
 * routine checks the client every frame until it is initialised and then logs the event.
 */
#include "services/analytics/FacebookAnalyticsService.h"

#include <optional>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/services/AnalyticsClients.h"

namespace Quillon::Analytics {

void FacebookAnalyticsService::Awake() {
    // The other methods use this stored pointer instead of calling Clients() again, so a service
    // that finds no clients here sends nothing later.
    m_Clients = Clients();
    if (!m_Clients) return;
    Engine::FacebookClient& client = m_Clients->Facebook();
    // An initialised client is only activated; Init and its callbacks are skipped.
    if (client.IsInitialized()) {
        client.ActivateApp();
        return;
    }
    // The client may call back after this service is gone.
    Engine::Ref<FacebookAnalyticsService> self(this);
    client.Init(
        [self] {
            if (auto* service = self.Get()) service->OnInitComplete();
        },
        [self](bool isGameShown) {
            if (auto* service = self.Get()) service->OnHideUnity(isGameShown);
        });
}

// The callback alone does not mean success, so the client's state is asked before the app is
// activated.
void FacebookAnalyticsService::OnInitComplete() {
    if (!m_Clients) return;
    if (m_Clients->Facebook().IsInitialized()) m_Clients->Facebook().ActivateApp();
    else Engine::Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookAnalyticsService::OnHideUnity(bool isGameShown) { scene().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void FacebookAnalyticsService::LevelStarted(int levelIndex) {
    logger.Log(fmt::format("FB Log: level started {}", levelIndex));
    Send("level_started", EventData{{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("FB Log: level achieved {}", levelIndex));
    Send("fb_mobile_level_achieved", EventData{{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::SendEventLog(const std::string& eventKey, const EventData& additionData) {
    Send(eventKey, additionData);
}

void FacebookAnalyticsService::Send(const std::string& eventKey, const EventData& data) {
    // CR_LogEvent uses m_Clients unchecked, so this test must come before the routine starts.
    if (!m_Clients) return;
    StartRoutine(CR_LogEvent(eventKey, data));
}

// Key and data are taken by value because the routine can be suspended for many frames, long after
// the references given to Send have ended.
Engine::Routine FacebookAnalyticsService::CR_LogEvent(std::string eventKey, EventData data) {
    logger.Log("FB Log attempt: " + eventKey);
    Engine::FacebookClient& client = m_Clients->Facebook();
    if (!client.IsInitialized()) {
        // Incremented before the guard is built, so that the guard's destructor balances it on
        // both normal end and stop. The guard points at m_Waiting, so a waiting routine must be
        // destroyed before the service's members are.
        ++m_Waiting;
        // Counted down by RAII too, since a stopped routine never reaches its last lines.
        struct Waiting {
            int* count;
            ~Waiting() { --*count; }
        } waiting{&m_Waiting};
        while (!client.IsInitialized()) co_await Engine::NextFrame{};
    }
    logger.Log("FB Log: " + eventKey);
    client.LogAppEvent(eventKey, std::nullopt, data);
}

}  // namespace Quillon::Analytics
