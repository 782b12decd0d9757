#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavAgentHandle.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {

class NavMeshSystem;

// A character that walks the navigation mesh, moved by the scene's NavMeshSystem once per frame
// (after Update). Paths are planned synchronously: PathPending() is always false. The agent joins
// the mesh when it is enabled near it (or at the next bake, or when warped onto it); disabling it
// leaves the crowd and forgets its path.
//
// With UpdatePosition on, the agent moves its Transform, and moving the Transform moves the agent
// (sliding along the mesh for short moves, warping for long ones). With it off the agent simulates
// alone: game code reads NextPosition()/Velocity() and moves the Transform itself; switching it back
// on puts the Transform at NextPosition(). UpdateRotation turns the Transform towards the velocity.
class NavMeshAgent final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Movement settings; they apply at once to an agent on the mesh.
    float Speed() const { return m_Speed; }
    void SetSpeed(float metresPerSecond);
    float Acceleration() const { return m_Acceleration; }
    void SetAcceleration(float metresPerSecondSquared);
    float AngularSpeed() const { return m_AngularSpeed; }  // degrees per second
    void SetAngularSpeed(float degreesPerSecond);
    // Arrival: the agent stops (velocity zero, path cleared) once its remaining walk is this short.
    float StoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float metres);
    // Radius and height matter for avoiding other agents; the mesh keeps the bake's radius from walls.
    float Radius() const { return m_Radius; }
    void SetRadius(float metres);
    float Height() const { return m_Height; }
    void SetHeight(float metres);
    bool ObstacleAvoidance() const { return m_ObstacleAvoidance; }
    void SetObstacleAvoidance(bool on);
    // Pushing through: the agent walks its path as if no other agent were there, and the others are
    // pushed out of its way (walls still hold it). For getting a character out of a crowd that
    // holds it fast; off again once it is free.
    bool PushThrough() const { return m_PushThrough; }
    void SetPushThrough(bool on);
    bool UpdatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool on);
    bool UpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool on);
    // Stopped: the agent brakes and waits, keeping its path.
    bool IsStopped() const { return m_IsStopped; }
    void SetIsStopped(bool stopped);

    // Plans a path to `target` (snapped onto the mesh) and starts walking it. False, keeping the old
    // path, when the agent is disabled or off the mesh or the target is off the mesh; an unreachable
    // target gives a partial path to the closest reachable point.
    bool SetDestination(const glm::vec3& target);
    // Like SetDestination, but cheap for a destination that moves a little at a time: the end of the
    // path is moved along the mesh to `target` when nothing stands between the old end and it, and
    // only else is the path planned anew. The path may then be longer than a new plan would be (by
    // up to twice the distance moved); the crowd shortens it as the agent walks.
    bool MoveDestination(const glm::vec3& target);
    // Where the agent walks (or last walked) to, on the mesh; its position when it never had one.
    glm::vec3 Destination() const;
    void ResetPath();
    // Puts the agent at the mesh point nearest `position` with no velocity, keeping its destination.
    // False when the point is off the mesh (the agent stays where it was).
    bool Warp(const glm::vec3& position);
    // A path from the agent's position, for looking ahead; the agent's own path is untouched.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path) const;

    glm::vec3 Velocity() const;
    // Overrides the simulated velocity; the crowd steers on from it at the next update.
    void SetVelocity(const glm::vec3& velocity);
    // The velocity the path asks for, before avoidance and acceleration.
    glm::vec3 DesiredVelocity() const;
    // The simulated position (equal to the Transform's while UpdatePosition is on).
    glm::vec3 NextPosition() const;
    // Moves the simulated position along the mesh towards `position`, blocked by walls.
    void SetNextPosition(const glm::vec3& position);

    bool IsOnNavMesh() const;
    bool HasPath() const;
    bool PathPending() const { return false; }
    NavMeshPathStatus PathStatus() const { return m_PathStatus; }
    // Walking distance left along the path; after arrival or a reset, the straight distance to the
    // destination; 0 when the agent never had one. Kept from the last crowd update (from the
    // corners it steered by) until the path or the position changes.
    float RemainingDistance() const;

    NavAgentHandle Handle() const { return m_Handle; }

private:
    friend class NavMeshSystem;

    NavMeshSystem* System();
    // Enabled, with a system and a mesh; with `placed`, also on the mesh. Warns once otherwise.
    bool Ready(const char* what, bool placed);
    void ApplyParameters();
    // Whether the crowd samples avoidance velocities for this agent now, and how finely (0 coarse, 1 fine).
    bool Avoiding() const { return m_ObstacleAvoidance && !m_FinalApproach && !m_Alone && m_HasPath; }
    unsigned char AvoidanceLevel() const { return m_Crowded ? 1 : 0; }
    void OnPlaced();
    void BeforeCrowdUpdate();
    void AfterCrowdUpdate(float deltaTime);
    void Arrive();
    void SetFinalApproach(bool on);
    // After a new or moved path: arrive at once when already there, else see whether the last stretch began.
    void CheckArrival(int index, float remaining);
    // The walk left, computed along the whole corridor.
    float PathDistance(int index) const;
    // The walk left after a crowd update, from the corners the crowd steered by and the kept
    // distance beyond the last of them.
    float SteeredDistance(int index);
    void ForgetRemaining() { m_RemainingKnown = false; }
    void WriteTransform(const glm::vec3& position);

    NavMeshSystem* m_System = nullptr;
    NavAgentHandle m_Handle;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    float m_Radius = 0.4f;
    float m_Height = 2.0f;
    bool m_ObstacleAvoidance = true;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
    bool m_IsStopped = false;
    bool m_PushThrough = false;

    bool m_Registered = false;
    bool m_HasPath = false;
    bool m_HasDestination = false;
    glm::vec3 m_Destination{0};       // the snapped end of the last path
    glm::vec3 m_RequestedTarget{0};   // what SetDestination was given, kept for replanning after a warp or bake
    glm::vec3 m_LastWritten{0};       // the Transform position this agent last wrote or saw
    NavMeshPathStatus m_PathStatus = NavMeshPathStatus::PathInvalid;
    bool m_Warned = false;            // one warning per stretch of failed calls
    bool m_FinalApproach = false;     // avoidance is off for the last stretch of a path
    bool m_Alone = false;             // no other agent near at the last update: no avoidance sampling
    bool m_Crowded = false;           // several near: finer sampling
    bool m_AppliedAvoiding = false;   // what the crowd was last given
    unsigned char m_AppliedLevel = 0;

    // The walk left, as last computed, and the walk beyond the crowd's last steering corner, kept
    // while that corner and the corridor's end stay where they are.
    mutable float m_Remaining = 0;
    mutable bool m_RemainingKnown = false;
    float m_Tail = 0;
    bool m_TailKnown = false;
    glm::vec3 m_TailCorner{0};
    glm::vec3 m_TailEnd{0};
};

}  // namespace Engine
