#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace Lodgecraft {

struct GameConfigs;

// Gives the zone's unlockable slot (on the same object) its price at creation.
class ZoneController : public Engine::Component {
public:
    // Editor-set.
    std::shared_ptr<const GameConfigs> gameConfigs;
    bool isUsingSpecificPrice = false;
    int specificPrice = 0;

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft
