/*
 * Serves the slot whose trigger the player entered, depending on whether the joystick steers.
 * Trigger events and changes of the active flag lead to HandleInput, which picks the action by
 * slot type: standing still pays an unlockable slot or runs the circle for a guest slot, while
 * steering hands the first group in line to a room. Payments are reserved on the slot when fired
 * and credited when they land. currentTriggerSlot is the shared state: it is cleared once a slot
 * is served, and Update then toggles the collider at the next stop so the same spot can be served
 * again.
 */
#include "idle_arcade/TriggerSlotActivator.h"

#include <algorithm>
#include <cmath>

#include "characters/FollowingLineController.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomController.h"
#include "hotel/RoomTriggerSlot.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/ITriggerSlot.h"
#include "idle_arcade/OverlayImageShooter.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "utils/SceneObjectExt.h"

namespace Lodgecraft {

void TriggerSlotActivator::Awake() {
    // Starts counted before this point must not look like a new one in the first Update.
    if (joystick) m_SeenSteeringStarts = joystick->SteeringStarts();
    if (!followingLineController) followingLineController = GetComponent<FollowingLineController>();
    if (!m_Collider) {
        if (Engine::Collider* trigger = SceneObjectExt::FirstTrigger(gameObject())) m_Collider = trigger;
    }
    if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
    if (!moneyImageShooter) moneyImageShooter = scene().FindObjectOfType<IdleArcade::OverlayImageShooter>(true);
}

IdleArcade::StuffBundleController* TriggerSlotActivator::CarriedMoneyBundle() { return moneyBundleController.Get(); }

bool TriggerSlotActivator::IsAddingMoney() const {
    const IdleArcade::StuffBundleController* carried = moneyBundleController.Get();
    return carried && carried->IsAddingStuff();
}

void TriggerSlotActivator::SetIsActive(bool value) {
    // HandleInput restarts shooting and the circle, so it may run here only on a real change.
    if (m_IsActive == value) return;
    m_IsActive = value;
    HandleInput();
}

void TriggerSlotActivator::Update() {
    const VirtualJoyStickSharedData* steering = joystick.get();
    const bool steers = steering && steering->Steering();
    const std::uint32_t starts = steering ? steering->SteeringStarts() : 0;
    const bool began = starts != m_SeenSteeringStarts;
    m_SeenSteeringStarts = starts;
    // A tap shorter than a frame shows only in the start counter. It still gets its inactive pass,
    // in which a room slot can receive a group.
    if ((steers || began) && m_IsActive) SetIsActive(false);
    // Not "else": a tap inside one frame began and ended, and must not leave the driver off.
    if (!steers && !m_IsActive) {
        SetIsActive(true);
        // Stopping serves the spot the player stands on anew.
        if (!currentTriggerSlot) {
            if (Engine::Collider* collider = m_Collider.Get()) {
                // A served slot was cleared while the player still stood in its trigger. Switching
                // the collider off and on lets that overlap arrive as a new enter.
                collider->SetEnabled(false);
                collider->SetEnabled(true);
            }
        }
    }
}

void TriggerSlotActivator::OnTriggerEnter(Engine::Collider& other) {
    ITriggerSlot* entered = other.gameObject().GetComponent<ITriggerSlot>();
    if (!entered) return;
    // The old slot is told at once, and again when its trigger is really left, so a slot can get
    // TriggerExit twice for one enter.
    if (ITriggerSlot* current = currentTriggerSlot.Get()) current->TriggerExit(gameObject());
    currentTriggerSlot = entered;
    entered->TriggerEnter(gameObject());
    HandleInput();
}

void TriggerSlotActivator::OnTriggerExit(Engine::Collider& other) {
    ITriggerSlot* left = other.gameObject().GetComponent<ITriggerSlot>();
    if (!left) return;
    // Where triggers overlap, leaving the older one must not drop the newer. HandleInput then
    // serves the slot that is still current from the start.
    if (currentTriggerSlot.Get() == left) currentTriggerSlot = nullptr;
    left->TriggerExit(gameObject());
    HandleInput();
}

void TriggerSlotActivator::HandleInput() {
    ITriggerSlot* current = currentTriggerSlot.Get();
    // Shooting and the circle are both stopped here, once no slot is current; starting to steer
    // does not stop them by itself.
    if (!current) {
        StopShooting();
        StopProgressCircle();
        return;
    }
    FollowingLineController* line = followingLineController.Get();
    if (m_IsActive) {
        if (auto* slot = dynamic_cast<IdleArcade::UnlockableSlot*>(current)) {
            // Two shooting routines at once would both draw on the storage for the same slot.
            StopShooting();
            m_ShootingRoutine = StartRoutine(CR_ShootMoney(slot));
        } else if (auto* guestSlot = dynamic_cast<GuestTriggerSlot*>(current)) {
            if (line && !line->IsFull()) {
                StartProgressCircle(leadingProgressDuration ? leadingProgressDuration->Get() : 0.0f, *guestSlot);
            }
        }
        return;
    }
    auto* roomSlot = dynamic_cast<RoomTriggerSlot*>(current);
    if (!roomSlot || !line) return;
    GuestGroupController* first = line->GetFirstGuestGroup();
    RoomController* room = roomSlot->roomController.Get();
    if (first && room && room->IsAvailable()) {
        first->JoinList(*room);
        PlaySound(handOverSound ? handOverSound : takingGuestSound);
        currentTriggerSlot = nullptr;
    }
}

void TriggerSlotActivator::StopShooting() { StopRoutine(m_ShootingRoutine); }

namespace {
// Lowers the slot's price by a landed payment; true when that paid the slot off.
bool CreditSlot(IdleArcade::UnlockableSlot& slot, int value) {
    // Releases what was reserved at firing. With price 100 and 50 pending, landing 50 gives price
    // 50 and 0 pending, so the amount still to shoot stays 50.
    slot.AddPendingValue(-value);
    // The price stops at 0 even if the payment is larger.
    slot.SetCurrentValue(slot.CurrentValue() - std::min(value, slot.CurrentValue()));
    return slot.CurrentValue() <= 0;
}

// Spreads the price over the shooting time: 1000 in 1 second with a delay of 0.05 gives 50 per
// shot, or 20 shots. The result is at least 1, so each shot makes progress.
int ShotSize(int remaining, float shootingMoneyTime, float shootingMoneyDelay) {
    if (shootingMoneyTime <= 0) return std::max(remaining, 1);
    // Single precision on purpose: 1000 / 1 * 0.05 is exactly 50 there, 50.0000007 in double.
    const float shot = std::ceil(static_cast<float>(remaining) / shootingMoneyTime * shootingMoneyDelay);
    // The negated test also catches a NaN, and it sends the whole rest in one shot before an
    // oversized float could reach the cast.
    if (!(shot < static_cast<float>(remaining))) return std::max(remaining, 1);
    return std::max(static_cast<int>(shot), 1);
}
}  // namespace

Engine::Routine TriggerSlotActivator::CR_ShootMoney(Engine::Ref<IdleArcade::UnlockableSlot> slot) {
    if (!slot) co_return;
    // Money already flying to the slot is paid for: never shoot it a second time.
    int predicted = slot->CurrentValue() - slot->PendingValue();
    // Fixed once from the starting price, so shots do not shrink as the price falls.
    const int shot = ShotSize(slot->CurrentValue(), shootingMoneyTime, shootingMoneyDelay);
    while (true) {
        IdleArcade::UnlockableSlot* s = slot.Get();
        const int money = moneyStorage ? moneyStorage->Get() : 0;
        // The price may also drop by other means between shots. Taking the minimum follows such a
        // drop but never raises the amount still to shoot.
        if (s) predicted = std::min(predicted, s->CurrentValue() - s->PendingValue());
        if (!s || predicted <= 0 || money <= 0) {
            currentTriggerSlot = nullptr;
            co_return;
        }
        // All three are positive here. With shot 50, money 30 and 500 still due, it pays 30, and
        // the next round ends for lack of money.
        const int pay = std::min({shot, money, predicted});
        moneyStorage->Set(money - pay);
        predicted -= pay;
        // Must come before the throw or the direct landing below, since crediting takes the same
        // amount off again.
        s->AddPendingValue(pay);
        PlayNoteOut();
        IdleArcade::StuffBundleController* carried = moneyBundleController.Get();
        Engine::GameObject* icon = s->MoneyIcon();
        if (carried && icon) {
            // The money has already left the storage, so the slot must be credited even if this
            // object is gone when it lands; only the sound is then lost.
            Engine::Ref<TriggerSlotActivator> self = this;
            carried->ThrowStuffTo(pay, icon->transform().Position(), &icon->transform(), [self, slot, pay] {
                if (self) self->OnMoneyLanded(slot, pay);
                else if (slot) CreditSlot(*slot, pay);
            });
        } else {
            OnMoneyLanded(slot, pay);
        }
        co_await Engine::Seconds{shootingMoneyDelay};
    }
}

void TriggerSlotActivator::OnMoneyLanded(Engine::Ref<IdleArcade::UnlockableSlot> slot, int value) {
    IdleArcade::UnlockableSlot* s = slot.Get();
    if (s && CreditSlot(*s, value)) PlaySound(unlockingSlotSound);
}

void TriggerSlotActivator::StartProgressCircle(float duration, GuestTriggerSlot& slot) {
    // A repeated start begins again from an empty circle instead of running two side by side.
    StopProgressCircle();
    m_CircleRoutine = StartRoutine(CR_ProgressCircle(duration, &slot));
}

void TriggerSlotActivator::StopProgressCircle() {
    if (!m_CircleRoutine) return;
    // Leaving always breaks the circle, whether or not the circle can be seen.
    StopRoutine(m_CircleRoutine);
    CircleProgressUI* circle = circleProgressUI.Get();
    if (!circle || !circle->gameObject().ActiveInHierarchy()) return;
    if (auto* visibility = circle->canvasGroupVisibility.Get()) visibility->Hide();
}

// The group is taken only after the loop completes, so stopping the routine cancels the pickup. A
// duration of 0 fills the circle at once but still waits one frame.
Engine::Routine TriggerSlotActivator::CR_ProgressCircle(float duration, Engine::Ref<GuestTriggerSlot> slot) {
    CircleProgressUI* circle = circleProgressUI.Get();
    if (circle && circle->canvasGroupVisibility) circle->canvasGroupVisibility->Show();
    float f = 0;
    while (f < 1.0f) {
        f = duration > 0 ? f + scene().GetTime().DeltaTime() / duration : 1.0f;
        if (CircleProgressUI* c = circleProgressUI.Get()) c->SetCoreImageFillAmount(f);
        co_await Engine::NextFrame{};
    }
    if (CircleProgressUI* c = circleProgressUI.Get(); c && c->canvasGroupVisibility) c->canvasGroupVisibility->Hide();
    if (GuestTriggerSlot* s = slot.Get()) TakeGuestGroup(*s);
}

void TriggerSlotActivator::TakeGuestGroup(GuestTriggerSlot& slot) {
    GuestGroupController* group = slot.guestGroupController.Get();
    FollowingLineController* line = followingLineController.Get();
    // Checked again because the line may have filled up, or the group changed state, while the
    // circle ran.
    if (!group || !line || line->IsFull() || !group->IsSameState(group->waitingInLineState)) return;
    group->JoinList(*line);
    PlaySound(takingGuestSound);
    currentTriggerSlot = nullptr;
}

void TriggerSlotActivator::PlaySound(const std::shared_ptr<const Engine::AudioClip>& clip) {
    Engine::AudioSource* source = audioSource.Get();
    if (!clip || !source) return;
    source->SetClip(clip);
    source->SetPitch(1.0f);  // the ticks bend the pitch of their own voices only
    source->Play();
}

void TriggerSlotActivator::PlayNoteOut() {
    Engine::AudioSource* source = audioSource.Get();
    if (!source || !noteOutSound) return;
    // Unscaled time keeps the spacing of the ticks independent of the game's time scale. A pitch
    // of 0 means this note comes too soon and stays silent.
    const float pitch = m_NoteOutStreak.Next(scene().GetTime().UnscaledTimeExact());
    if (pitch <= 0) return;
    source->SetPitch(pitch);
    source->PlayOneShot(noteOutSound);
    source->SetPitch(1.0f);
}

}  // namespace Lodgecraft
