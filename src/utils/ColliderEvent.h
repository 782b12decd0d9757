#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/event/Event.h"
#include "platform/physics/Collision.h"

namespace Quillon::Utils {

// Turns the solid contacts of its object into notifications, filtered by the other object's tag,
// and keeps the collision records of the contacts going on.
class ColliderEvent : public Engine::Component {
public:
    ColliderEvent();
    bool WantsFrameCalls() const override { return false; }

    // Each starts with one listener that does nothing.
    Engine::Event<const Engine::Collision&> OnColliderEnteredEvent;
    Engine::Event<const Engine::Collision&> OnColliderExitedEvent;
    Engine::Event<const Engine::Collision&> OnColliderStayEvent;

    // Editor-set. When not empty, only these tags count; the excluded tags never count.
    std::vector<std::string> TagFilter;
    std::vector<std::string> TagFilterExclude;

    // The record of each contact begun and not ended, in order of beginning. An exit removes the
    // first record of the same other collider; records whose collider was destroyed are dropped.
    const std::vector<Engine::Collision>& GetEnteredObjects();

    bool Counts(const Engine::Collision& collision) const;

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

private:
    std::vector<Engine::Collision> enteredObjects;
};

}  // namespace Quillon::Utils
