#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "characters/StateMachine.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {
class NavMeshAgent;
class Scene;
class Transform;
}  // namespace Engine

namespace Quillon {
class PPrefFloat;
}

// A stock behaviour of the code state machine: while its state runs it steers an actor over the
// navigation mesh to a target object's ground point, handing it a move direction every frame
// (stronger the farther the next corner, by movementSensitivity). The agent only plans paths; the
// actor does the moving. Distances are measured between points dropped onto the ground.
// Call Init, and set the target, the agent and the sensitivity, before the state starts.
class GoToTargetPosition : public Quillon::StateMachine::Behaviour {
public:
    // Implemented by whatever walks: a component, so that the reference reads null once it is gone.
    class IMoveActor {
    public:
        virtual ~IMoveActor() = default;
        // Move along the vector; its length, 0 to 1, is the strength.
        virtual void SetMoveDirection(const glm::vec3& moveDirection) = 0;
        virtual glm::vec3 GetPosition() const = 0;
    };

    Engine::Ref<Engine::Transform> targetPosition;  // the destination object (editor-set)
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;   // plans paths only (editor-set)
    float reachThreshold = 0.4f;  // reached under it; path corners nearer than it are skipped
    std::shared_ptr<Quillon::PPrefFloat> movementSensitivity;  // distance to move strength (editor-set)

    void Init(Engine::Ref<IMoveActor> actor);

    void Enable() override { Behaviour::Enable(); }
    void Disable() override;
    void Update() override;

    // Whether the agent can plan a complete path from the actor to the destination.
    bool IsClearPathFound();
    // Where a path from the actor to the destination ends on the mesh.
    glm::vec3 GetNavMeshEndPoint();
    // The destination: the ground under the target object (its position when nothing is below).
    glm::vec3 TargetPosition() const;
    Engine::NavMeshAgent* NavMeshAgent() const { return navMeshAgent.Get(); }

    bool ReachTargetPosition() const { return reachTargetPosition; }
    bool CanRun() const { return canRun; }
    bool PathFound() const { return pathFound; }

private:
    Engine::Scene* SceneOf() const;
    glm::vec3 Ground(const glm::vec3& point) const;
    float Sensitivity() const;

    Engine::Ref<IMoveActor> actor;
    std::unique_ptr<Engine::NavMeshPath> navMeshPath;
    bool reachTargetPosition = false;
    bool canRun = false;
    bool pathFound = false;
};
