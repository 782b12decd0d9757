/*
 * Finds the scene's analytics clients for the concrete services.
 */
#include "services/analytics/AnalyticsService.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AnalyticsClients.h"

namespace Quillon::Analytics {

Engine::AnalyticsClients* AnalyticsService::Clients() {
    auto* clients = scene().GetSystem<Engine::AnalyticsClients>();
    // The lookup runs afresh on every call and its result is not kept; only the flag is, so
    // repeated sends without clients warn once per service.
    if (!clients && !m_WarnedNoClients) {
        Engine::Log::Warning("The analytics service on '{}' finds no analytics clients in the scene, so it sends "
                             "nothing: add Engine::AnalyticsClients to the scene",
                             name());
        m_WarnedNoClients = true;
    }
    return clients;
}

}  // namespace Quillon::Analytics
