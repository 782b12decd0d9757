#pragma once
#include <memory>

#include "idle_arcade/ICollectable.h"
#include "idle_arcade/TickStreak.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Collider;
}  // namespace Engine
namespace Quillon {
class PPrefInt;
}

namespace IdleArcade {

class StuffBundleController;
class FloatingTextGenerator;
class OverlayImageShooter;
struct OverlayImageShooterConfig;

// A money pile the player empties by walking into it: every stack flies onto the player's carried
// stack, and its value reaches the money once it has landed. The pile's trigger is on exactly
// while the pile can be collected. The money is one 32-bit value: a pile it cannot take whole (with
// what other piles still owe it) is left as it is, to be collected once some money is spent, where
// capping the money would lose the rest.
class CollectableMoney : public Engine::Component, public ICollectable {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> moneyStorage;
    std::shared_ptr<const Engine::AudioClip> collectMoneySound;  // ticked once per landed note, rising on a streak
    std::shared_ptr<const OverlayImageShooterConfig> overlayImageShooterConfig;  // not used by collecting
    // Found at creation.
    Engine::Ref<StuffBundleController> moneyBundleController;
    Engine::Ref<Engine::Collider> m_Collider;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<FloatingTextGenerator> floatingTextGenerator;
    Engine::Ref<OverlayImageShooter> overlayImageShooter;  // not used by collecting

    static constexpr int kStacksPerStep = 5;
    static constexpr float kStepDelay = 0.01f;

    void Collect(Engine::Collider& other) override;
    // Whether the money can take this pile's whole total on top of what the piles collected into it
    // still owe it.
    bool MoneyCanTakeAll() const;

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

    const TickStreak& Streak() const { return m_Streak; }

private:
    void OnCanCollectChanged();
    void PlayNoteTick();

    TickStreak m_Streak;
    Engine::Event<>::Token m_CanCollectToken = 0;
};

}  // namespace IdleArcade
