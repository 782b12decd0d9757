#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace IdleArcade {

class StuffBundleController;

// Development aid: adds 155 to a bundle from this object's position whenever the W key goes down.
class ThrowMoneyStackInBundleTest : public Engine::Component {
public:
    static constexpr int kValue = 155;
    Engine::Ref<StuffBundleController> bundle;  // editor-set

    void Update() override;
};

}  // namespace IdleArcade
