#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace Lodgecraft {

// A cleaner double: the animated stand-in that sprays, sweeps and folds while the room is cleaned,
// trailed by its after-images. The after-images are separate objects (not children, or they could
// not lag behind); they are shown and hidden with the double.
class CleanerController final : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::GameObject> broom;
    Engine::Ref<Engine::GameObject> aerosol;
    Engine::Ref<Engine::ParticleSystem> dustFX;
    Engine::Ref<Engine::ParticleSystem> sprayFX;
    std::vector<Engine::Ref<CleanerController>> shadowList;  // after-images, nearest first
    float smoothTimeMultiplier = 0.04f;  // seconds of lag added per after-image

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Animation trigger of the same name and the props; passed on to every after-image.
    void Sweep();
    void Spray();
    void Fold();
    void Idle();
    // Running pose with the props hidden; the after-images keep theirs.
    void Run();
    void PlaySprayFX();

    Engine::Animator* animator() const { return m_Animator.Get(); }

private:
    enum class Tool { None, Broom, Aerosol };
    void Perform(void (CleanerController::*action)(), const char* trigger, Tool tool);
    void Pose(const char* trigger, Tool tool);
    void ShowProps(Tool tool);
    void SnapShadows();

    Engine::Ref<Engine::Animator> m_Animator;
    bool m_Performing = false;
};

}  // namespace Lodgecraft
