#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/InternalLogger.h"
#include "services/analytics/AnalyticsService.h"

namespace Quillon::Analytics {

// The scene-wide fan-out of analytics events to the services of its list, in list order.
// The first manager created is Instance; a later one destroys its own object at creation.
// Instance reads null once its manager is gone (with its scene).
class AnalyticsManager : public Engine::Component {
public:
    static AnalyticsManager* Instance();

    // Editor-set.
    InternalLogger logger;
    std::vector<Engine::Ref<AnalyticsService>> services;  // fan-out order; gone entries are skipped

    // For each enabled service in order: its handler of kind T, if castFunc finds one, goes to
    // callbackWithRequiredService; otherwise the service goes to callbackWithDefaultService.
    // Absent callbacks are skipped. An error of a callback ends the fan-out and reaches the caller.
    template <class T>
    void LogEvent(const std::function<T*(AnalyticsService&)>& castFunc,
                  const std::function<void(T&)>& callbackWithRequiredService,
                  const std::function<void(AnalyticsService&)>& callbackWithDefaultService) {
        const std::vector<Engine::Ref<AnalyticsService>> snapshot = services;  // a callback may edit the list
        for (const auto& entry : snapshot) {
            AnalyticsService* service = entry.Get();
            if (!service || !service->EnableAnalyticsLogging) continue;
            T* handler = castFunc ? castFunc(*service) : nullptr;
            if (handler) {
                if (callbackWithRequiredService) callbackWithRequiredService(*handler);
            } else if (callbackWithDefaultService) {
                callbackWithDefaultService(*service);
            }
        }
    }
    // The same with the handler found by type.
    template <class T>
    void LogEvent(const std::function<void(T&)>& callbackWithRequiredService,
                  const std::function<void(AnalyticsService&)>& callbackWithDefaultService) {
        LogEvent<T>([](AnalyticsService& s) { return dynamic_cast<T*>(&s); }, callbackWithRequiredService,
                    callbackWithDefaultService);
    }

    // Objects live as long as their scene here; this marks that the manager is meant to outlive
    // level changes (it is never part of a level).
    bool DontDestroyOnLoad() const { return true; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Quillon::Analytics
