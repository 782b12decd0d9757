/*
 * Empties a money pile into the player's money when a money carrier touches it. Awake finds the
 * helpers and ties the trigger to the pile's CanCollect event. Collect checks that the whole pile
 * fits, shows the total and hands the pile a callback for its departing stacks; each stack then
 * flies to the carried bundle, whose landing callback credits the money, confirms the arrival to
 * the pile and plays a tick. The money therefore lags behind the pile during a flight, and
 * MoneyCanTakeAll has to count what is still on its way.
 */
#include "idle_arcade/CollectableMoney.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "idle_arcade/IMoneyCarrier.h"
#include "idle_arcade/OverlayImageShooter.h"
#include "idle_arcade/SaturatingInt.h"
#include "idle_arcade/StuffBundleController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "utils/SceneObjectExt.h"

namespace IdleArcade {

void CollectableMoney::Awake() {
    if (!moneyBundleController) moneyBundleController = GetComponent<StuffBundleController>();
    if (!m_Collider) {
        if (Engine::Collider* trigger = SceneObjectExt::FirstTrigger(gameObject())) m_Collider = trigger;
    }
    if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
    if (!floatingTextGenerator) floatingTextGenerator = scene().FindObjectOfType<FloatingTextGenerator>(true);
    if (!overlayImageShooter) overlayImageShooter = scene().FindObjectOfType<OverlayImageShooter>(true);

    if (!moneyStorage) Engine::Log::Error("CollectableMoney '{}' has no moneyStorage: give it the player's money", name());
    if (!moneyBundleController) {
        Engine::Log::Error("CollectableMoney '{}' has no StuffBundleController beside it: add the pile", name());
    }
    if (!m_Collider) Engine::Log::Error("CollectableMoney '{}' has no trigger collider beside it: add one", name());

    // An empty pile cannot be touched; the trigger follows CanCollect from here on.
    if (m_Collider) m_Collider->SetEnabled(false);
    if (moneyBundleController) {
        m_CanCollectToken = moneyBundleController->OnCanCollectChanged.Subscribe([this] { OnCanCollectChanged(); });
    }
}

void CollectableMoney::OnDestroy() {
    // The subscribed lambda holds a raw pointer to this component, so it must be gone before the
    // component is.
    if (moneyBundleController) moneyBundleController->OnCanCollectChanged.Unsubscribe(m_CanCollectToken);
}

void CollectableMoney::OnCanCollectChanged() {
    if (m_Collider && moneyBundleController) m_Collider->SetEnabled(moneyBundleController->CanCollect());
}

// Sums in 64 bits, since the money plus several piles can exceed 32. With money at 2,147,483,000
// the room is 647: a pile of 500 fits, but once 200 is still owed the room is 447 and the same
// pile is refused.
bool CollectableMoney::MoneyCanTakeAll() const {
    const StuffBundleController* pile = moneyBundleController.Get();
    if (!pile || !moneyStorage) return false;
    std::int64_t owed = 0;
    for (const CollectableMoney* other : scene().FindObjectsOfType<CollectableMoney>(true)) {
        const StuffBundleController* p = other->moneyBundleController.Get();
        // Only piles paying into the same storage object compete for its room. This pile is among
        // them, so stacks it still owes from an earlier collection count too.
        if (p && other->moneyStorage == moneyStorage) owed += static_cast<std::int64_t>(p->PendingCollectValue()) + p->CollectedInFlight();
    }
    const std::int64_t room = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) - moneyStorage->Get() - owed;
    // A negative total is treated as 0, so it cannot make a pile look smaller than empty.
    return std::max(pile->TotalValue(), 0) <= room;
}

void CollectableMoney::Collect(Engine::Collider& other) {
    // Only the player carries a money stack: staff and guests collect nothing.
    auto* carrier = other.GetComponentInParent<IMoneyCarrier>();
    if (!carrier || !moneyBundleController || !moneyStorage) return;
    Engine::Ref<StuffBundleController> carried = carrier->CarriedMoneyBundle();
    if (!carried) return;
    if (!MoneyCanTakeAll()) return;

    if (floatingTextGenerator) {
        // Shown before the collection starts, while TotalValue still covers the whole pile.
        floatingTextGenerator->ShowText(fmt::format("${}", moneyBundleController->TotalValue()), transform().Position(),
                                        [] {});
    }
    // The money arrives stack by stack as each lands on the player; until it has, the pile still
    // keeps it in the save. Stacks already flying still reach the money if the pile goes away.
    std::shared_ptr<Quillon::PPrefInt> money = moneyStorage;
    Engine::Ref<StuffBundleController> pile = moneyBundleController;
    // The flight can outlast this component and the pile, so the callbacks hold Refs and test them
    // on landing; the money is held by a shared pointer and stays valid.
    Engine::Ref<CollectableMoney> self = this;
    moneyBundleController->CollectStuffGradually(
        kStacksPerStep, kStepDelay,
        [carried, money, pile, self](const glm::vec3& position, int value) {
            auto credit = [money, pile, value, self] {
                // The money rises before the pile is told of the arrival, so the value is not
                // dropped from the pile's account while the money still lacks it.
                money->Set(AddSaturated(money->Get(), value));
                if (StuffBundleController* p = pile.Get()) p->ConfirmCollectedArrival(value);
                if (CollectableMoney* c = self.Get()) c->PlayNoteTick();
            };
            if (carried) carried->AddStuffStack(position, value, credit);
            else credit();
        },
        /*confirmsArrival=*/true);
}

}  // namespace IdleArcade

namespace IdleArcade {

void CollectableMoney::PlayNoteTick() {
    Engine::AudioSource* source = audioSource.Get();
    if (!source || !collectMoneySound) return;
    // Unscaled time keeps the streak's rhythm independent of the game's time scale. A pitch of
    // zero or less means that this note stays silent.
    const float pitch = m_Streak.Next(scene().GetTime().UnscaledTimeExact());
    if (pitch <= 0) return;
    source->SetPitch(pitch);
    source->PlayOneShot(collectMoneySound);
    source->SetPitch(1.0f);  // the pile's other sounds (the guests paying) play at their own pitch
}

}  // namespace IdleArcade
