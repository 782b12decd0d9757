#pragma once
#include <memory>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Collider;
class GameObject;
}
namespace Quillon::Utils {
struct AnimationConfig;
}

namespace Lodgecraft {

class RoomLightController;

// The room's build-up (walls, then floor, then furniture) and the showing and hiding of its entry
// point, all as scale animations along the designers' curves.
class RoomAnimation : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::GameObject> wallGroup;
    Engine::Ref<Engine::GameObject> floor;
    Engine::Ref<Engine::GameObject> entryPoint;  // where a group enters; carries a collider
    std::vector<Engine::Ref<Engine::GameObject>> stuffs;  // the furniture
    std::shared_ptr<const Quillon::Utils::AnimationConfig> wallAnimationConfig;
    std::shared_ptr<const Quillon::Utils::AnimationConfig> floorAnimationConfig;
    std::shared_ptr<const Quillon::Utils::AnimationConfig> stuffAnimationConfig;
    std::shared_ptr<const Quillon::Utils::AnimationConfig> hideStuffAnimationConfig;

    Engine::Ref<RoomLightController> roomLightController;  // found in the parents at creation

    void ReserveStorage() override { m_Colliders.reserve(4); }
    void Awake() override;

    void PlayAnimation();
    void ShowEntryPoint();
    void HideEntryPoint();
    Engine::GameObject* EntryPoint() const { return entryPoint.Get(); }
    void SetEntryPoint(Engine::GameObject* value) { entryPoint = value; }

    // The scale of one frame: scaleVector x (curve(t) x coefficient), where a component that comes
    // out exactly 0 is 1 instead (so the walls grow in height only).
    static glm::vec3 ScaleAt(const glm::vec3& scaleVector, const Quillon::Utils::AnimationConfig* config, float t);

private:
    Engine::Routine CR_ScaleAnimation(Engine::Ref<Engine::GameObject> target, glm::vec3 scaleVector,
                                      std::shared_ptr<const Quillon::Utils::AnimationConfig> config, std::function<void()> completion);
    Engine::Routine CR_EntryPoint(std::shared_ptr<const Quillon::Utils::AnimationConfig> config, bool colliderOn);
    void OnFloorShown();
    void OnStuffShown();
    void SetEntryPointCollider(bool on);

    Engine::RoutineHandle m_EntryPointRoutine;
    std::vector<Engine::Collider*> m_Colliders;  // SetEntryPointCollider's, kept between calls
};

}  // namespace Lodgecraft
