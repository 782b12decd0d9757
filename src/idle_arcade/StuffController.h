#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace IdleArcade {

// What runs when a thrown item lands. Items fly many times a second, so the callable lives in the
// flight, not on the heap.
using LandingCallback = Engine::InplaceFunction<void()>;

// One item of a pile (a banknote stack). It flies along an arc or spins; it has at most one
// animation, and starting one stops the other. Items are pooled by their bundle, never destroyed.
class StuffController : public Engine::Component {
public:
    float xzSpeed = 10;             // horizontal flying speed, world units per second
    float heightCoefficient = 0.7f;  // arc height as a share of the horizontal distance
    float rotationSpeed = 10;       // AutoRotate spin, degrees per frame
    int value = 0;                  // value this item carries
    Engine::Ref<Engine::GameObject> visual;  // child that holds the renderer

    // Flies to `destination` along a quadratic arc, turning towards `targetRotation`'s world
    // rotation; when `parent` is given the landing point moves with it. `callback` runs one frame
    // after the item reached its end. A speed of 0 or less lands on the next frame.
    void Throw(Engine::Transform* parent, const glm::vec3& destination, Engine::Transform* targetRotation,
               LandingCallback callback);
    // Spins about the world vertical axis through the item, forever.
    void AutoRotate();
    void StopAnimation();
    bool IsAnimating() const;

    void OnDisable() override;

private:
    Engine::Routine CR_Throw(Engine::Ref<Engine::Transform> parent, glm::vec3 destination,
                             Engine::Ref<Engine::Transform> targetRotation, LandingCallback callback);
    Engine::Routine CR_AutoRotate();

    Engine::RoutineHandle m_Animation;
};

}  // namespace IdleArcade
