#pragma once
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Camera;
}

namespace IdleArcade {

// Short texts that rise and fade over a world point (the "$240" of a collected pile). The point is
// projected anew every frame, so a text stays over it while the camera moves. Sits on a
// screen-overlay canvas; any number of texts may float at once.
class FloatingTextGenerator : public Engine::Component {
public:
    // Editor-set.
    Engine::Prefab textTemplate;           // carries a Text (with its RectTransform)
    Engine::AnimationCurve floatingCurve;  // height factor over normalised time
    Engine::AnimationCurve fadingCurve;    // opacity over normalised time
    float floatingDuration = 1;            // seconds
    float floatingHeight = 100;            // screen pixels at a height factor of 1
    // The scene's main camera; found at creation.
    Engine::Ref<Engine::Camera> mainCam;

    // The callback runs when the text is gone.
    void ShowText(const std::string& content, const glm::vec3& point, std::function<void()> callback);
    // Stops every running text where it is; their callbacks never run.
    void StopAllAnimation();

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }

private:
    Engine::Routine CR_ShowText(std::string content, glm::vec3 point, std::function<void()> callback);
};

}  // namespace IdleArcade
