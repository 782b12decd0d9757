#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

class VirtualJoyStickSharedData;

namespace Engine {
class Animator;
}

namespace Quillon {
class DragdollController;
class ForceBasedCharacterController;
class PPrefBool;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft {
class FollowingLineBase;
}

namespace Quillon::Template {

// Player control: maps the joystick's deflection onto the ground through `inputDirection`'s
// rotation and hands it to the body controller, which walks at full speed for any deflection; the
// walking speed is the body's own while no guests follow, formallyWalkSpeed while they do. Drives
// the walking blend parameter and the "Carry" flag (money held). While isBlockInputPlayer is true
// the joystick is ignored (zero movement, idle blend); creating the control clears the flag, so a
// block never survives a restart.
class JoystickCharacterControl final : public Engine::Component {
public:
    std::shared_ptr<VirtualJoyStickSharedData> input;                      // editor-set
    Engine::Ref<Quillon::ForceBasedCharacterController> characterController;  // editor-set
    Engine::Ref<Quillon::DragdollController> dragdollController;           // editor-set
    Engine::Ref<Engine::Animator> animator;                                // editor-set
    std::string movingBlendKey = "MovingBlendKey";
    std::shared_ptr<Quillon::PPrefBool> isBlockInputPlayer;  // editor-set
    float formallyWalkSpeed = 4;
    Engine::Ref<Engine::GameObject> inputDirection;    // editor-set
    std::shared_ptr<Quillon::PPrefInt> moneyStorage;         // editor-set

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // The body's speed at creation: the normal walking speed.
    float OriginalSpeed() const { return originalSpeed; }
    Lodgecraft::FollowingLineBase* FollowingLine() const;

private:
    void ApplyCarry();

    Engine::Ref<Lodgecraft::FollowingLineBase> followingLineController;
    float originalSpeed = 0;
    Engine::Event<>::Token m_MoneyToken = 0;
    bool m_ListeningToMoney = false;
};

}  // namespace Quillon::Template
