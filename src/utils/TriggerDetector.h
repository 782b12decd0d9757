#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace Quillon::Utils {

// Forwards every physics step of a continuing trigger contact to one callback, unfiltered.
class TriggerDetector : public Engine::Component {
public:
    bool WantsFrameCalls() const override { return false; }

    std::function<void(Engine::Collider&)> OnTriggerStayThis;  // may be empty

    void OnTriggerStay(Engine::Collider& other) override {
        if (OnTriggerStayThis) OnTriggerStayThis(other);
    }
};

}  // namespace Quillon::Utils
