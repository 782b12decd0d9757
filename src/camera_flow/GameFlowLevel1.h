#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class GameObject;
}
namespace Quillon {
class PPrefBool;
class PPrefInt;
namespace Utils {
struct AnimationConfig;
}
}  // namespace Quillon
namespace IdleArcade {
class UnlockableSlot;
}
namespace Lodgecraft {
class CheckInReception;
class GuestGroupController;
class GuidePathRenderer;
class PlayerController;
struct GameConfigs;
}  // namespace Lodgecraft

// The scripted introduction of the first hotel level, each part played once per player:
// the zone intro (the camera flies to the first room to buy and a guide path leads there), the
// first-room intro (once it is bought the other rooms appear, and the camera flies to the first
// group that waits at the desk, with a guide path to it) and the upgrade-desk intro (once enough
// rooms are open the camera flies to the desk, which grows into view). Steering is blocked during
// every flight through the shared block flag.
class GameFlowLevel1 : public Engine::Component {
public:
    // Editor-set.
    float switchToFreeCamDuration = 1.0f;    // blend to the free camera, seconds
    float switchToPlayerCamDuration = 1.0f;  // blend back to the player camera, seconds
    float moveFreeCamDuration = 1.5f;        // each focus-point flight, seconds
    std::shared_ptr<Quillon::PPrefBool> isBlockPlayerControl;  // read by player control
    std::shared_ptr<const Lodgecraft::GameConfigs> gameConfigs;  // upgradeDeskUnlockedNumbers
    std::shared_ptr<Quillon::PPrefInt> normalRoomTotal;
    std::shared_ptr<Quillon::PPrefInt> familyRoomTotal;
    std::shared_ptr<Quillon::PPrefInt> partyRoomTotal;
    std::shared_ptr<Quillon::PPrefBool> firstZonePref;    // set when the zone intro has finished
    std::shared_ptr<Quillon::PPrefBool> firstRoomPref;    // set once the first group has been shown
    std::shared_ptr<Quillon::PPrefBool> upgradeDeskPref;  // set when the desk is introduced
    Engine::Ref<IdleArcade::UnlockableSlot> firstRoom;    // the first room's slot
    Engine::Ref<Lodgecraft::CheckInReception> reception;
    Engine::Ref<Engine::GameObject> upgradeDesk;
    std::vector<Engine::Ref<Engine::GameObject>> roomsToShow;  // hidden until the first room is bought
    std::shared_ptr<const Quillon::Utils::AnimationConfig> scaleUpgradeStoreAnimation;
    float delayToIntroduceUnlockableRoom = 2.0f;  // seconds before the zone intro's flight
    Engine::Ref<Lodgecraft::GuidePathRenderer> guidePathRenderer;
    // Found in the scene at creation when not set.
    Engine::Ref<Lodgecraft::PlayerController> player;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void FirstZoneUnlockEvent();
    void FirstRoomUnlockEvent();
    void UpgradeDeskUnlockEvent();

    // A guide-path routine is running.
    bool IsGuiding() const;

private:
    Engine::Routine CR_GuidePath(glm::vec3 target);
    Engine::Routine CR_FirstZoneUnlockEvent();
    Engine::Routine CR_FirstRoomUnlockEvent();
    Engine::Routine CR_FirstRoomUnlockEvent2(Engine::Ref<Lodgecraft::GuestGroupController> group);
    Engine::Routine CR_UpgradeDeskUnlockEvent();

    void AfterZoneDelay();
    void AfterFirstRoomFlight();
    void AfterFirstGroupFlight();
    void AfterUpgradeDeskFlight();
    void OnFirstRoomHidden();

    void StartGuidePath(const glm::vec3& target);
    void StopGuidePath();
    // Free camera, then the focus point from the player camera to `end`; `next` runs once there.
    void FlyCameraTo(const glm::vec3& end, void (GameFlowLevel1::*next)());
    void ReturnCamera();
    void SetBlocked(bool blocked);
    Lodgecraft::GuestGroupController* FirstWaitingSlotGroup() const;
    void SetDeskScale(float t);

    Engine::RoutineHandle m_GuidePath;
    Engine::Event<>::Token m_HiddenToken = 0;
    Engine::Event<>::Token m_IntroToken = 0;
    bool m_HiddenSubscribed = false;
    bool m_IntroSubscribed = false;
    bool m_FirstRoomHidden = false;  // the first room's slot has unlocked and hidden (this game)
    bool m_WarnedNoCamera = false;
    bool m_CameraAway = false;  // a flight of the introduction is on, until the camera returns
};
