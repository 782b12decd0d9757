#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavMeshWorld.h"

namespace Engine {
namespace {

// The crowd brakes towards the end of a path and never quite gets there: closer than this counts.
constexpr float kArrivalDistance = 0.05f;
// A Transform moved by game code further than this is warped, not slid along the mesh.
constexpr float kSlideLimit = 1.0f;
constexpr float kTurnSpeedThreshold = 0.01f;
// Detour's avoidance treats mesh borders as obstacles and stalls short of an end that lies near
// one: the last stretch is walked without it (agents still cannot overlap).
constexpr float kFinalApproachMin = 1.0f;
// Avoidance samples finer from this many neighbours on (the crowd looks for at most six).
constexpr int kCrowdedNeighbours = 2;

glm::vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool ValidSetting(float value, const char* what, const std::string& owner) {
    if (std::isfinite(value) && value >= 0) return true;
    Log::Warning("NavMeshAgent on '{}': {} {} ignored; use a value of 0 or more", owner, what, value);
    return false;
}

}  // namespace

NavMeshSystem* NavMeshAgent::System() {
    if (!m_System) m_System = scene().GetSystem<NavMeshSystem>();
    return m_System;
}

void NavMeshAgent::OnEnable() {
    m_Warned = false;
    m_LastWritten = transform().Position();
    if (NavMeshSystem* system = System()) {
        system->Register(*this);
    } else {
        Log::Warning("NavMeshAgent on '{}' found no NavMeshSystem: add one with scene.AddSystem<NavMeshSystem>() and "
                     "bake the level",
                     name());
        m_Warned = true;
    }
}

void NavMeshAgent::OnDisable() {
    if (m_System && m_Registered) m_System->Unregister(*this);
    m_Handle = {};
    m_HasPath = false;
    m_HasDestination = false;
    m_FinalApproach = false;
    m_Alone = false;
    m_Crowded = false;
    ForgetRemaining();
    m_TailKnown = false;
    m_PathStatus = NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::Ready(const char* what, bool placed) {
    auto warn = [&](const char* reason) {
        if (!m_Warned) Log::Warning("NavMeshAgent::{} on '{}' did nothing: {}", what, name(), reason);
        m_Warned = true;
        return false;
    };
    if (!IsActiveAndEnabled()) return warn("the agent is disabled or its object inactive; enable it first");
    NavMeshSystem* system = System();
    if (!system) return warn("the scene has no NavMeshSystem; add one with scene.AddSystem<NavMeshSystem>()");
    if (!m_Registered) system->Register(*this);
    if (!system->HasNavMesh()) return warn("there is no navigation mesh yet; bake it with NavMeshSystem::Bake");
    if (placed && system->Resolve(m_Handle) < 0 && !system->Place(*this, transform().Position()))
        return warn("the agent is not on the navigation mesh; put it on the floor or Warp it there");
    return true;
}

void NavMeshAgent::ApplyParameters() {
    if (!m_System) return;
    const int index = m_System->Resolve(m_Handle);
    if (index < 0) return;
    NavMeshWorld& world = *m_System->World();
    m_AppliedAvoiding = Avoiding();
    m_AppliedLevel = AvoidanceLevel();
    const dtCrowdAgentParams params = world.MakeParams(m_Radius, m_Height, m_IsStopped ? 0.0f : m_Speed, m_Acceleration,
                                                       m_AppliedAvoiding, !m_PushThrough, m_AppliedLevel);
    world.Crowd().updateAgentParameters(index, &params);
}

void NavMeshAgent::OnPlaced() {
    m_Warned = false;
    ForgetRemaining();
    m_TailKnown = false;
    if (m_UpdatePosition) WriteTransform(NextPosition());
    // Placed again after a bake: walk on to the same destination.
    if (m_HasPath) {
        const int index = m_System->Resolve(m_Handle);
        glm::vec3 end;
        m_PathStatus = m_System->World()->SetAgentPath(index, m_RequestedTarget, end);
        m_HasPath = m_PathStatus != NavMeshPathStatus::PathInvalid;
        if (m_HasPath) m_Destination = end;
    }
}

float NavMeshAgent::PathDistance(int index) const {
    const NavMeshWorld& world = *m_System->World();
    const dtCrowdAgent* ag = world.Agent(index);
    // A path longer than the corridor also has the stretch from the corridor's end onwards.
    return world.CorridorDistance(index) + glm::distance(ToVec(ag->corridor.getTarget()), ToVec(ag->targetPos));
}

float NavMeshAgent::SteeredDistance(int index) {
    const NavMeshWorld& world = *m_System->World();
    const dtCrowdAgent* ag = world.Agent(index);
    if (ag->ncorners <= 0) return PathDistance(index);
    // The corners were found before this update's move; the agent walks towards the first.
    glm::vec3 previous = ToVec(ag->npos);
    float distance = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&ag->cornerVerts[i * 3]);
        distance += glm::distance(previous, corner);
        previous = corner;
    }
    const glm::vec3 end = ToVec(ag->corridor.getTarget());
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // Beyond the corners the path changes only when that corner or the end does (or the crowd
        // shortens the corridor, which this misses until the agent turns that corner).
        if (!m_TailKnown || previous != m_TailCorner || end != m_TailEnd) {
            const float tail = world.CornerTailDistance(index);
            if (tail < 0) {
                m_TailKnown = false;
                return PathDistance(index);
            }
            m_Tail = tail;
            m_TailKnown = true;
            m_TailCorner = previous;
            m_TailEnd = end;
        }
        distance += m_Tail;
    }
    return distance + glm::distance(end, ToVec(ag->targetPos));
}

void NavMeshAgent::CheckArrival(int index, float remaining) {
    m_Remaining = remaining;
    m_RemainingKnown = true;
    if (remaining <= std::max(m_StoppingDistance, kArrivalDistance)) Arrive();
    else SetFinalApproach(remaining <= std::max(kFinalApproachMin, 2.0f * m_Radius));
    (void)index;
}

void NavMeshAgent::SetFinalApproach(bool on) {
    if (m_FinalApproach == on) return;
    m_FinalApproach = on;
    ApplyParameters();
}

void NavMeshAgent::WriteTransform(const glm::vec3& position) {
    transform().SetPosition(position);
    m_LastWritten = position;
}

void NavMeshAgent::SetSpeed(float v) {
    if (!ValidSetting(v, "speed", name())) return;
    m_Speed = v;
    ApplyParameters();
}
void NavMeshAgent::SetAcceleration(float v) {
    if (!ValidSetting(v, "acceleration", name())) return;
    m_Acceleration = v;
    ApplyParameters();
}
void NavMeshAgent::SetAngularSpeed(float v) {
    if (ValidSetting(v, "angular speed", name())) m_AngularSpeed = v;
}
void NavMeshAgent::SetStoppingDistance(float v) {
    if (ValidSetting(v, "stopping distance", name())) m_StoppingDistance = v;
}
void NavMeshAgent::SetRadius(float v) {
    if (!ValidSetting(v, "radius", name())) return;
    m_Radius = v;
    ApplyParameters();
}
void NavMeshAgent::SetHeight(float v) {
    if (!ValidSetting(v, "height", name())) return;
    m_Height = v;
    ApplyParameters();
}
void NavMeshAgent::SetObstacleAvoidance(bool on) {
    m_ObstacleAvoidance = on;
    ApplyParameters();
}
void NavMeshAgent::SetPushThrough(bool on) {
    if (m_PushThrough == on) return;
    m_PushThrough = on;
    ApplyParameters();
}
void NavMeshAgent::SetIsStopped(bool stopped) {
    m_IsStopped = stopped;
    ApplyParameters();  // a stopped agent has no speed: it brakes with its acceleration
}
void NavMeshAgent::SetUpdateRotation(bool on) { m_UpdateRotation = on; }

void NavMeshAgent::SetUpdatePosition(bool on) {
    const bool switchedOn = on && !m_UpdatePosition;
    m_UpdatePosition = on;
    // Back in charge of the Transform: put it where the simulation is.
    if (switchedOn && m_System && m_System->Resolve(m_Handle) >= 0) WriteTransform(NextPosition());
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Finite(target) || !Ready("SetDestination", true)) return false;
    NavMeshWorld& world = *m_System->World();
    const int index = m_System->Resolve(m_Handle);
    glm::vec3 end;
    const NavMeshPathStatus status = world.SetAgentPath(index, target, end);
    if (status == NavMeshPathStatus::PathInvalid) {
        if (!m_Warned)
            Log::Warning("NavMeshAgent::SetDestination on '{}': ({}, {}, {}) is not near the navigation mesh; pick a "
                         "point on the floor (NavMeshSystem::SamplePosition finds one)",
                         name(), target.x, target.y, target.z);
        m_Warned = true;
        return false;
    }
    m_Warned = false;
    m_HasPath = true;
    m_HasDestination = true;
    m_Destination = end;
    m_RequestedTarget = target;
    m_PathStatus = status;
    // Already there (a stop request at the agent's own position): stop now, not after a drift.
    CheckArrival(index, PathDistance(index));
    return true;
}

bool NavMeshAgent::MoveDestination(const glm::vec3& target) {
    if (!Finite(target) || !Ready("MoveDestination", true)) return false;
    NavMeshWorld& world = *m_System->World();
    const int index = m_System->Resolve(m_Handle);
    glm::vec3 end;
    if (!m_HasDestination || !world.MoveAgentTarget(index, target, end)) return SetDestination(target);
    m_Warned = false;
    m_HasPath = true;
    m_Destination = end;
    m_RequestedTarget = target;
    m_PathStatus = NavMeshPathStatus::PathComplete;
    // The walk is at least the straight line: only an end within arrival distance of it needs
    // measuring now (a stop where the agent stands); else the crowd update of this frame measures
    // it from its corners.
    const glm::vec3 offset = end - NextPosition();
    const float straight = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    if (straight <= std::max(m_StoppingDistance, kArrivalDistance)) {
        CheckArrival(index, PathDistance(index));
    } else {
        ForgetRemaining();
        if (straight > std::max(kFinalApproachMin, 2.0f * m_Radius)) SetFinalApproach(false);
    }
    return true;
}

glm::vec3 NavMeshAgent::Destination() const { return m_HasDestination ? m_Destination : NextPosition(); }

void NavMeshAgent::ResetPath() {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    if (index >= 0) m_System->World()->Crowd().resetMoveTarget(index);  // brakes with its acceleration
    m_HasPath = false;
    m_HasDestination = false;
    ForgetRemaining();
    m_PathStatus = NavMeshPathStatus::PathInvalid;
    SetFinalApproach(false);
}

void NavMeshAgent::Arrive() {
    const int index = m_System->Resolve(m_Handle);
    if (index < 0) return;
    NavMeshWorld& world = *m_System->World();
    // With no stopping distance, end exactly on the destination rather than a few centimetres short.
    if (m_StoppingDistance <= kArrivalDistance) world.MoveAgentAlongSurface(index, m_Destination);
    world.StopAgent(index);
    m_HasPath = false;
    ForgetRemaining();
    SetFinalApproach(false);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!Finite(position) || !Ready("Warp", false)) return false;
    NavMeshWorld& world = *m_System->World();
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    if (!world.FindNearest(position, ref, onMesh)) return false;
    const int index = m_System->Resolve(m_Handle);
    // Off the mesh until now: joining it places it (and replans a kept destination).
    if (index < 0) return m_System->Place(*this, onMesh);
    world.PlaceAgent(index, ref, onMesh);
    ForgetRemaining();
    if (m_UpdatePosition) WriteTransform(onMesh);
    if (m_HasPath) {
        glm::vec3 end;
        m_PathStatus = world.SetAgentPath(index, m_RequestedTarget, end);
        m_HasPath = m_PathStatus != NavMeshPathStatus::PathInvalid;
        if (m_HasPath) m_Destination = end;
    }
    return true;
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
    path.ClearCorners();
    if (!m_System || m_System->Resolve(m_Handle) < 0) return false;
    return m_System->CalculatePath(NextPosition(), target, path);
}

glm::vec3 NavMeshAgent::Velocity() const {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    return index >= 0 ? ToVec(m_System->World()->Agent(index)->vel) : glm::vec3(0);
}

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    if (index < 0 || !Finite(velocity)) return;
    dtCrowdAgent* ag = m_System->World()->Agent(index);
    dtVcopy(ag->vel, &velocity.x);
    dtVcopy(ag->nvel, &velocity.x);
}

glm::vec3 NavMeshAgent::DesiredVelocity() const {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    return index >= 0 ? ToVec(m_System->World()->Agent(index)->dvel) : glm::vec3(0);
}

glm::vec3 NavMeshAgent::NextPosition() const {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    return index >= 0 ? ToVec(m_System->World()->Agent(index)->npos) : transform().Position();
}

void NavMeshAgent::SetNextPosition(const glm::vec3& position) {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    if (index < 0 || !Finite(position)) return;
    m_System->World()->MoveAgentAlongSurface(index, position);
    ForgetRemaining();
    if (m_UpdatePosition) WriteTransform(NextPosition());
}

bool NavMeshAgent::IsOnNavMesh() const {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    return index >= 0 && m_System->World()->Agent(index)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::HasPath() const { return m_HasPath && m_System && m_System->Resolve(m_Handle) >= 0; }

float NavMeshAgent::RemainingDistance() const {
    const int index = m_System ? m_System->Resolve(m_Handle) : -1;
    if (index >= 0 && m_HasPath) {
        if (!m_RemainingKnown) {
            m_Remaining = PathDistance(index);
            m_RemainingKnown = true;
        }
        return m_Remaining;
    }
    if (!m_HasDestination) return 0;
    const glm::vec3 d = m_Destination - NextPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

void NavMeshAgent::BeforeCrowdUpdate() {
    const int index = m_System->Resolve(m_Handle);
    if (index < 0) {
        // Off the mesh: join it as soon as the Transform comes near it.
        m_System->Place(*this, transform().Position());
        return;
    }
    // Avoidance as fine as the company the agent had at the last update: none alone, and none
    // while it has no path to walk.
    const int neighbours = m_System->World()->Agent(index)->nneis;
    m_Alone = neighbours == 0;
    m_Crowded = neighbours >= kCrowdedNeighbours;
    if (Avoiding() != m_AppliedAvoiding || AvoidanceLevel() != m_AppliedLevel) ApplyParameters();
    if (!m_UpdatePosition) return;
    const glm::vec3 position = transform().Position();
    const glm::vec3 moved = position - m_LastWritten;
    if (glm::dot(moved, moved) <= 1e-10f) return;
    // Game code moved the Transform: the agent follows it.
    if (glm::distance(position, NextPosition()) <= kSlideLimit) {
        m_System->World()->MoveAgentAlongSurface(index, position);
        ForgetRemaining();
        m_LastWritten = position;
    } else if (!Warp(position)) {
        m_LastWritten = position;  // off the mesh: keep simulating from where the agent was
    }
}

void NavMeshAgent::AfterCrowdUpdate(float deltaTime) {
    const int index = m_System->Resolve(m_Handle);
    if (index < 0) return;
    NavMeshWorld& world = *m_System->World();
    const dtCrowdAgent* ag = world.Agent(index);
    if (m_HasPath && ag->targetState != DT_CROWDAGENT_TARGET_NONE) CheckArrival(index, SteeredDistance(index));
    const glm::vec3 position = ToVec(ag->npos);
    if (m_UpdatePosition && position != m_LastWritten) WriteTransform(position);
    if (m_UpdateRotation) {
        const glm::vec2 flat(ag->vel[0], ag->vel[2]);
        if (glm::length(flat) > kTurnSpeedThreshold) {
            const glm::quat facing = Math::LookRotation(glm::vec3(flat.x, 0, flat.y));
            const glm::quat current = transform().Rotation();
            // Already facing the way it walks: setting the rotation again would only dirty its subtree.
            if (current != facing) transform().SetRotation(Math::RotateTowards(current, facing, m_AngularSpeed * deltaTime));
        }
    }
}

}  // namespace Engine
