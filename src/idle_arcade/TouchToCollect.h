#pragma once
#include <string>

#include "platform/core/Component.h"

namespace IdleArcade {

// A contact sensor: a collider with the right tag entering this object's trigger is handed to the
// ICollectable beside it.
class TouchToCollect : public Engine::Component {
public:
    std::string interactableTag;  // editor-set

    void OnTriggerEnter(Engine::Collider& other) override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace IdleArcade
