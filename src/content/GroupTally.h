#pragma once
#include "platform/core/Component.h"

namespace Lodgecraft::Content {

// On every guest group template: counts the group into the scene's HotelStats when it is made.
class GroupTally : public Engine::Component {
public:
    void Awake() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft::Content
