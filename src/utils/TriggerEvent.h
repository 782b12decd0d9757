#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/physics/Collider.h"

namespace Quillon::Utils {

// Turns the trigger contacts of its object into notifications, filtered by the other object's
// tag, and keeps the colliders currently inside.
class TriggerEvent : public Engine::Component {
public:
    TriggerEvent();
    bool WantsFrameCalls() const override { return false; }

    // Each starts with one listener that does nothing.
    Engine::Event<Engine::Collider&> OnTriggerEnteredEvent;
    Engine::Event<Engine::Collider&> OnTriggerExitedEvent;
    Engine::Event<Engine::Collider&> OnTriggerStayEvent;

    // Editor-set. When not empty, only these tags count; the excluded tags never count.
    std::vector<std::string> TagFilter;
    std::vector<std::string> TagFilterExclude;

    // Colliders that entered and have not exited, in order of entry (one entry per enter).
    // Colliders destroyed meanwhile are dropped, since they never report an exit.
    const std::vector<Engine::Ref<Engine::Collider>>& GetEnteredObjects();

    bool Counts(const Engine::Collider& other) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    std::vector<Engine::Ref<Engine::Collider>> enteredObjects;
};

}  // namespace Quillon::Utils
