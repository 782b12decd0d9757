#pragma once
#include <functional>
#include <memory>

#include "idle_arcade/ITriggerSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Collider;
class ParticleSystem;
class GameObject;
class KeyValueStore;
}  // namespace Engine
namespace Quillon::Utils {
struct AnimationConfig;
}

namespace Lodgecraft {
class CircleProgressUI;
}

namespace IdleArcade {

class TextBasedOnIntUI;

// A floor spot that takes money until its price is paid, then shrinks away and raises
// OnHidingCanvasDone, through which the scene unlocks what it guards. The remaining price is stored
// under the scene object's name on every change, so a paid-off slot unlocks again at every start.
// What is stored is the price less the money already flying here: that money has left the player,
// so a game killed before it lands finds it paid.
//
// A paid-off slot raises OnHidingCanvasDone exactly once: hidden while its container shrinks, it
// finishes the shrink when it is shown again.
class UnlockableSlot : public Engine::Component, public ITriggerSlot {
public:
    // Editor-set.
    Engine::Ref<Engine::GameObject> centerGroup;  // pops up while the player stands on it
    Engine::Ref<Engine::GameObject> moneyIcon;    // where paid money flies to
    Engine::Ref<Engine::GameObject> container;    // shrinks away on unlocking
    std::shared_ptr<const Quillon::Utils::AnimationConfig> scaleUpAnimationConfig;
    std::shared_ptr<const Quillon::Utils::AnimationConfig> scaleDownAnimationConfig;
    std::shared_ptr<const Quillon::Utils::AnimationConfig> hidingScaleAnimationConfig;
    Engine::Ref<TextBasedOnIntUI> moneyText;
    // Juice, both optional: the ring filling as the price is paid (its share of the full price), and
    // the burst played when payments unlock the slot (not when it opens already paid at start).
    Engine::Ref<Lodgecraft::CircleProgressUI> paidFill;
    Engine::Ref<Engine::ParticleSystem> unlockFX;
    int currentValue = 0;  // remaining price; from the scene or from Init
    // The persistent store; when unset, the store of the scene's StoreCommitSystem.
    Engine::KeyValueStore* store = nullptr;

    // Raised once, when the slot has unlocked and its container has shrunk.
    Engine::Event<> OnHidingCanvasDone;

    // Sets the remaining price and shows it, storing nothing; for scene set-up before Start.
    void Init(int initialValue);
    int CurrentValue() const { return currentValue; }
    // The price before anything was paid: the value of Init (or the first price seen).
    int FullPrice() const { return m_FullPrice; }
    // The share of the full price paid, 0 to 1.
    float PaidShare() const;
    // Stores the new price and counts the label towards it; 0 or less unlocks the slot.
    void SetCurrentValue(int value);
    Engine::GameObject* MoneyIcon() const { return moneyIcon.Get(); }
    bool IsUnlocked() const { return m_Unlocked; }

    // Money already taken from the player and flying here, not yet credited. Payers add it when
    // they throw and remove it when it lands, so that a new payment never pays for it twice.
    int PendingValue() const { return m_PendingValue; }
    void AddPendingValue(int value);
    // What the store holds: the price still owed once everything flying here has landed.
    int StoredValue() const;
    // True once OnHidingCanvasDone has been raised.
    bool HasUnlockedAll() const { return m_HidingDone; }

    void TriggerEnter(Engine::GameObject& go) override;
    void TriggerExit(Engine::GameObject& go) override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Unlock();
    void ScaleObject(Engine::GameObject* object, std::shared_ptr<const Quillon::Utils::AnimationConfig> config,
                     bool raiseHidingDone);
    Engine::Routine CR_ScaleObject(Engine::Ref<Engine::GameObject> object,
                                   std::shared_ptr<const Quillon::Utils::AnimationConfig> config, bool raiseHidingDone);
    Engine::KeyValueStore* Store();
    void StoreValue();
    void RaiseHidingDone();
    void ShowPaidShare();

    Engine::Ref<Engine::Collider> m_Collider;
    Engine::RoutineHandle m_ScaleRoutine;
    int m_PendingValue = 0;
    int m_FullPrice = 0;
    bool m_Started = false;
    bool m_Unlocked = false;
    bool m_HidingDone = false;
    float m_HidingT = 0;  // how far the container's shrink has got
    bool m_WarnedNoStore = false;
};

}  // namespace IdleArcade
