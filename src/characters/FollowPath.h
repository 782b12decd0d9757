#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "characters/StateMachine.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshPath.h"

class PolyPath;

namespace Engine {
class NavMeshAgent;
class Scene;
}  // namespace Engine

namespace Quillon {

// A stock behaviour of the code state machine: while its state runs it steers an actor along a
// PolyPath point after point over the navigation mesh (straight at the point when the agent is off
// the mesh), handing it a move direction every frame. With loop it goes on from the last point to
// the first. The agent only plans paths; the actor does the moving.
// Call Init, and set a path with at least one point, before the state starts.
class StateMachine::FollowPath : public StateMachine::Behaviour {
public:
    // Implemented by whatever walks: a component, so that the reference reads null once it is gone.
    class IMovingActor {
    public:
        virtual ~IMovingActor() = default;
        // Move along the vector; its length, 0 to 1, is the strength.
        virtual void SetMoveDirection(const glm::vec3& velocity) = 0;
        virtual glm::vec3 GetPosition() const = 0;
    };

    Engine::Ref<PolyPath> movingPath;               // the path to follow (editor-set)
    float targetReachThreshold = 0.4f;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;  // plans paths only (editor-set)
    bool loop = false;                               // after the last point, the first

    void Init(Engine::Ref<IMovingActor> actor);

    // Marks the behaviour enabled and chooses the point to steer to.
    void Enable() override;
    void Disable() override;
    void Update() override;

    // The actor stands (on the ground) within targetReachThreshold of the current point.
    bool ReachCurrentTarget() const;
    glm::vec3 TargetPosition() const { return targetPosition; }
    PolyPath* MovingPath() const { return movingPath.Get(); }
    Engine::NavMeshAgent* NavMeshAgent() const { return navMeshAgent.Get(); }
    bool FoundPath() const { return foundPath; }
    bool CanRun() const { return canRun; }

private:
    void ChooseTarget();
    Engine::Scene* SceneOf() const;
    glm::vec3 Ground(const glm::vec3& point) const;

    Engine::Ref<IMovingActor> movingActor;
    glm::vec3 targetPosition{0};
    std::unique_ptr<Engine::NavMeshPath> navMeshPath;
    bool foundPath = true;
    bool canRun = true;
};

}  // namespace Quillon
