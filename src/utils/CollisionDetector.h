#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/physics/Collision.h"

namespace Quillon::Utils {

// Forwards the beginning of every solid contact to one callback, unfiltered.
class CollisionDetector : public Engine::Component {
public:
    bool WantsFrameCalls() const override { return false; }

    std::function<void(const Engine::Collision&)> OnCollisionEnterThis;  // may be empty

    void OnCollisionEnter(const Engine::Collision& collision) override {
        if (OnCollisionEnterThis) OnCollisionEnterThis(collision);
    }
};

}  // namespace Quillon::Utils
