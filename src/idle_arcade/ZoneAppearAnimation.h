#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
}

namespace IdleArcade {

// Shows a zone's content when its slot is paid off (connected in the scene).
class ZoneAppearAnimation : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> zone;  // editor-set

    void Awake() override;
    void ShowZone();
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace IdleArcade
