#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Image;
class Transform;
}  // namespace Engine

namespace Quillon {

// The look of one tab button: an active and an inactive icon, and an image container that grows
// when the tab is selected.
class MainTabUnit : public Engine::Component {
public:
    glm::vec3 normalScale{1, 1, 0};
    glm::vec3 highlightScale{1.2f, 1.2f, 0};
    Engine::Ref<Engine::Transform> imgContainer;
    Engine::Ref<Engine::Image> activeIcon;
    Engine::Ref<Engine::Image> inActiveIcon;

    bool WantsFrameCalls() const override { return false; }

    // Switches the icons at once and scales the container to its new size over runTime seconds of
    // game time. Does nothing while the unit's object is switched off.
    void ChangeState(bool isActive, float runTime);
    void ChangeStateImmediately(bool isActive);

private:
    Engine::Routine CR_Scale(bool isActive, float runTime);
    void ShowIcons(bool isActive);

    Engine::RoutineHandle animationCR;
};

}  // namespace Quillon
