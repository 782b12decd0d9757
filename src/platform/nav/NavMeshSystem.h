#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/nav/NavAgentHandle.h"
#include "platform/nav/NavCrowdStep.h"
#include "platform/nav/NavMeshBakeResult.h"
#include "platform/nav/NavMeshBakeSettings.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {

class NavMeshAgent;
class NavMeshWorld;

// The scene's navigation: the baked mesh, path queries, and the crowd that moves every
// NavMeshAgent. The crowd steps once per frame in OnAfterUpdate, so destinations set in Update (or
// in physics-step routines) are walked the same frame and LateUpdate sees the moved agents.
class NavMeshSystem final : public SceneSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    // Builds the mesh from the scene's active, enabled NavMeshSource components, replacing any
    // earlier one; agents are placed again where they stand and keep their destinations. On failure
    // the earlier mesh is kept and the result's error says why.
    NavMeshBakeResult Bake(Scene& scene, const NavMeshBakeSettings& settings = {});
    // Drops the mesh (level unload): agents leave it until the next bake.
    void Clear();
    bool HasNavMesh() const { return static_cast<bool>(m_World); }
    const NavMeshBakeSettings& Settings() const { return m_Settings; }

    // Corners from `from` to `to`, both snapped onto the mesh. True for a complete or partial path
    // (see the path's status); false, with no corners, when either end is off the mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;
    // The nearest point of the mesh within maxDistance of `point`.
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const;
    // Walks a straight line over the mesh surface from `from` (snapped onto it) towards `to`. True
    // when a mesh border stops it first: hit.position is where. A start off the mesh hits at once.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const;

    // Whether a handle still names a live crowd agent (false once removed, even if its slot was reused).
    bool IsValid(NavAgentHandle handle) const;
    int CrowdAgentCount() const;
    // Agents standing still far from every walker are left out of the crowd's steps (it would not
    // move them); on by default. Off for comparing, in tests and benches.
    void SetParkStandingAgents(bool on);
    // How the crowd is stepped (see NavCrowdStep).
    void SetCrowdStep(NavCrowdStep step);
    // How many agents the last update left out.
    int ParkedAgentCount() const;

    // Steps the crowd by `deltaTime` seconds and moves the agents' transforms. OnAfterUpdate calls it
    // with the frame's scaled time; public for benchmarks and tools.
    void UpdateAgents(float deltaTime);
    void OnAfterUpdate(Scene& scene) override;

private:
    friend class NavMeshAgent;

    struct Slot {
        std::uint32_t generation = 0;  // 0: free
        Ref<NavMeshAgent> owner;
    };

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    // Gives the agent a crowd slot at `position` (snapped onto the mesh); false when it is off the
    // mesh or the crowd is full.
    bool Place(NavMeshAgent& agent, const glm::vec3& position);
    void RemoveCrowdAgent(NavAgentHandle& handle);
    // The crowd index behind a handle, or -1 when it is stale.
    int Resolve(NavAgentHandle handle) const {
        if (!m_World || handle.IsNull() || handle.index < 0 || handle.index >= static_cast<int>(m_Slots.size())) return -1;
        const Slot& slot = m_Slots[static_cast<std::size_t>(handle.index)];
        if (slot.generation != handle.generation || !slot.owner) return -1;
        return handle.index;
    }
    NavMeshWorld* World() const { return m_World.get(); }
    void SweepStale();

    std::unique_ptr<NavMeshWorld> m_World;
    NavMeshBakeSettings m_Settings;
    std::vector<Ref<NavMeshAgent>> m_Agents;  // enabled agents, in the order they were enabled
    std::vector<Ref<NavMeshAgent>> m_Updating;
    std::vector<Slot> m_Slots;                // by crowd index
    std::uint32_t m_NextGeneration = 1;
    bool m_ParkStanding = true;
    NavCrowdStep m_CrowdStep = NavCrowdStep::Fast;
};

}  // namespace Engine
