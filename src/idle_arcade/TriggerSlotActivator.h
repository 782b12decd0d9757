#pragma once
#include <cstdint>
#include <memory>

#include "characters/FollowingLineController.h"
#include "idle_arcade/IMoneyCarrier.h"
#include "idle_arcade/TickStreak.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
}  // namespace Engine
namespace Quillon {
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon
namespace IdleArcade {
class OverlayImageShooter;
class StuffBundleController;
class UnlockableSlot;
}  // namespace IdleArcade

class ITriggerSlot;
class GuestTriggerSlot;
class VirtualJoyStickSharedData;

namespace Lodgecraft {

class CircleProgressUI;
class PlayerController;
class RoomTriggerSlot;

// The player's interaction driver: notices the slot the player stands in and serves it. Standing
// still pays into unlockable slots shot by shot and takes waiting guest groups after the progress
// circle; walking into an available room hands the first led group over. Walking and standing are
// read from the player's steering record, so a finger, the keys and a game controller's stick are
// the same to every rule here.
class TriggerSlotActivator : public Engine::Component, public IdleArcade::IMoneyCarrier {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> moneyStorage;
    Engine::Ref<IdleArcade::StuffBundleController> moneyBundleController;  // the carried stack
    std::shared_ptr<Quillon::PPrefFloat> leadingProgressDuration;
    // The same shared value as the staff's hand-over circle. The player hands a group over on
    // walking into a free room, without a circle, so nothing here waits for it.
    std::shared_ptr<Quillon::PPrefFloat> enteringRoomProgressDuration;
    float shootingMoneyTime = 1.0f;    // a slot's whole remaining price is shot in this time
    float shootingMoneyDelay = 0.05f;  // between two shots
    Engine::Ref<CircleProgressUI> circleProgressUI;
    Engine::Ref<PlayerController> player;
    // The player's steering (the joystick's shared record). Without one the player always stands.
    std::shared_ptr<const VirtualJoyStickSharedData> joystick;
    std::shared_ptr<const Engine::AudioClip> takingGuestSound;
    std::shared_ptr<const Engine::AudioClip> unlockingSlotSound;
    std::shared_ptr<const Engine::AudioClip> handOverSound;  // a group into its room; unset: takingGuestSound
    std::shared_ptr<const Engine::AudioClip> noteOutSound;   // ticked per shot at a spot, rising on a streak

    // Found at creation.
    Engine::Ref<FollowingLineController> followingLineController;
    Engine::Ref<Engine::Collider> m_Collider;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<IdleArcade::OverlayImageShooter> moneyImageShooter;  // not used for paying

    // True while nothing steers the player (no finger dragging, no steering key, no stick), that
    // is while the player stands still.
    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool value);
    PlayerController* Player() const { return player.Get(); }
    void SetPlayer(const Engine::Ref<PlayerController>& value) { player = value; }
    // True while stacks are still flying onto the carried stack.
    bool IsAddingMoney() const;
    ITriggerSlot* CurrentTriggerSlot() const { return currentTriggerSlot.Get(); }

    IdleArcade::StuffBundleController* CarriedMoneyBundle() override;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // Serves the current slot as the finger and the slot's kind say.
    void HandleInput();

private:
    Engine::Routine CR_ShootMoney(Engine::Ref<IdleArcade::UnlockableSlot> slot);
    Engine::Routine CR_ProgressCircle(float duration, Engine::Ref<GuestTriggerSlot> slot);
    void StartProgressCircle(float duration, GuestTriggerSlot& slot);
    void StopProgressCircle();
    void StopShooting();
    void TakeGuestGroup(GuestTriggerSlot& slot);
    void PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip);
    void PlayNoteOut();
    void OnMoneyLanded(Engine::Ref<IdleArcade::UnlockableSlot> slot, int value);

    IdleArcade::TickStreak m_NoteOutStreak;
    bool m_IsActive = true;
    std::uint32_t m_SeenSteeringStarts = 0;
    Engine::Ref<ITriggerSlot> currentTriggerSlot;
    Engine::RoutineHandle m_ShootingRoutine;
    Engine::RoutineHandle m_CircleRoutine;
};

}  // namespace Lodgecraft
