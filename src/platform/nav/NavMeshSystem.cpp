/*
 * Ties the scene's agents to a baked mesh: it builds the mesh, gives agents crowd slots, steps the
 * crowd and answers path, nearest-point and ray queries. Registration outlives the mesh, while a
 * crowd slot lasts only as long as the world it was taken from, so Bake and Clear give up the
 * slots but keep the agent list. An agent refers to its slot by index and generation, and Resolve
 * checks both before the slot is used. Queries made without a mesh fail, or for Raycast count as
 * blocked.
 */
#include "platform/nav/NavMeshSystem.h"

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshGeometry.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshWorld.h"

namespace Engine {
namespace {

// Long frames are split so that steering and avoidance stay stable.
constexpr float kMaxCrowdStep = 0.05f;
constexpr int kMaxCrowdSteps = 10;
constexpr int kRaycastPolys = 256;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// NavMeshWorld, which unique_ptr must see whole to delete.
NavMeshSystem::NavMeshSystem() = default;

NavMeshSystem::~NavMeshSystem() {
    // The scene destroys its objects before its systems, so this is only a safety net.
    for (auto& ref : m_Agents) {
        // Agents that are still alive must not keep a pointer to the destroyed system.
        if (NavMeshAgent* agent = ref.Get()) {
            agent->m_System = nullptr;
            agent->m_Registered = false;
            agent->m_Handle = {};
        }
    }
}

// All that can fail works on locals before m_World is touched, which is how a failed bake leaves
// the earlier mesh in use.
NavMeshBakeResult NavMeshSystem::Bake(Scene& scene, const NavMeshBakeSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    NavMeshBakeResult result;
    NavMeshGeometry geometry;
    for (NavMeshSource* source : scene.FindObjectsOfType<NavMeshSource>()) {
        if (source->Enabled()) source->CollectGeometry(geometry);
    }
    NavMeshBuilder::Output baked = NavMeshBuilder::Build(geometry, settings);
    if (!baked.error.empty()) {
        result.error = std::move(baked.error);
        return result;
    }
    auto world = std::make_unique<NavMeshWorld>();
    if (std::string error = world->Init(baked, settings); !error.empty()) {
        result.error = "the navigation bake failed: " + error;
        return result;
    }

    // Agents move over to the new crowd from where they stand, keeping their destinations.
    SweepStale();
    // Runs parallel to m_Agents; the sweep just before left no null references, so each one can be
    // dereferenced. The slots must be given up while the old world still exists, since the handles
    // index its crowd.
    std::vector<glm::vec3> positions;
    positions.reserve(m_Agents.size());
    for (auto& ref : m_Agents) {
        NavMeshAgent& agent = *ref;
        positions.push_back(agent.NextPosition());
        RemoveCrowdAgent(agent.m_Handle);
    }
    m_World = std::move(world);
    // A new world knows nothing of the earlier choices, so they are applied again.
    m_World->SetParking(m_ParkStanding);
    m_World->SetStep(m_CrowdStep);
    m_Settings = settings;
    // One slot per crowd index. m_NextGeneration is not restarted, so handles copied before the
    // bake do not match the new slots.
    m_Slots.assign(static_cast<std::size_t>(m_World->Crowd().getAgentCount()), Slot{});
    // As many agents as the crowd takes register and update without growing these mid-game.
    m_Agents.reserve(m_Slots.size());
    m_Updating.reserve(m_Slots.size());
    // Place calls back into the agent; a copy keeps index i in step with `positions` should
    // m_Agents change meanwhile.
    const std::vector<Ref<NavMeshAgent>> agents = m_Agents;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        if (NavMeshAgent* agent = agents[i].Get()) Place(*agent, positions[i]);
    }
    // Agents enabled before this system was added join now.
    for (NavMeshAgent* agent : scene.FindObjectsOfType<NavMeshAgent>()) {
        if (agent->IsActiveAndEnabled() && !agent->m_Registered && agent->scene().GetSystem<NavMeshSystem>() == this)
            Register(*agent);
    }

    result.succeeded = true;
    result.tiles = m_World->TileCount();
    result.polygons = m_World->PolygonCount();
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void NavMeshSystem::Clear() {
    // Agents keep their destinations and walk on after the next bake.
    SweepStale();
    // Must come before the slots and the world go, as Resolve needs both to find the crowd agent.
    for (auto& ref : m_Agents) RemoveCrowdAgent(ref->m_Handle);
    m_Slots.clear();
    m_World.reset();
}

// Without a mesh the agent is only listed, and the next Bake places it. It also stays registered
// when Place fails.
void NavMeshSystem::Register(NavMeshAgent& agent) {
    if (agent.m_Registered) return;
    agent.m_System = this;
    agent.m_Registered = true;
    m_Agents.emplace_back(&agent);
    if (m_World) Place(agent, agent.transform().Position());
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
    RemoveCrowdAgent(agent.m_Handle);
    agent.m_Registered = false;
    m_Agents.erase(std::remove_if(m_Agents.begin(), m_Agents.end(),
                                  [&](const Ref<NavMeshAgent>& r) { return r.Get() == &agent || !r; }),
                   m_Agents.end());
}

// The old slot is given up first, so an agent that cannot be placed ends with a null handle rather
// than its former spot.
bool NavMeshSystem::Place(NavMeshAgent& agent, const glm::vec3& position) {
    RemoveCrowdAgent(agent.m_Handle);
    if (!m_World || !Finite(position)) return false;
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    if (!m_World->FindNearest(position, ref, onMesh)) return false;
    // A stopped agent joins with a top speed of 0, so it holds a slot without walking.
    const dtCrowdAgentParams params = m_World->MakeParams(agent.Radius(), agent.Height(),
                                                          agent.IsStopped() ? 0.0f : agent.Speed(),
                                                          agent.Acceleration(), agent.Avoiding(), !agent.PushThrough(),
                                                          agent.AvoidanceLevel());
    const int index = m_World->AddAgent(onMesh, params);
    if (index < 0) {
        if (!agent.m_Warned) {
            Log::Warning("NavMeshAgent on '{}' found the crowd full ({} agents): raise NavMeshBakeSettings::maxAgents",
                         agent.name(), m_World->Crowd().getAgentCount());
            agent.m_Warned = true;
        }
        return false;
    }
    Slot& slot = m_Slots[static_cast<std::size_t>(index)];
    // A fresh number per placement exposes old handles: index 3 with generation 7 no longer
    // resolves once slot 3 is reused with generation 12.
    slot.generation = m_NextGeneration++;
    if (m_NextGeneration == 0) m_NextGeneration = 1;  // 0 means free
    slot.owner = &agent;
    agent.m_Handle = NavAgentHandle{index, slot.generation};
    // Called last, when the slot and the handle are already valid for the agent to use.
    agent.OnPlaced();
    return true;
}

// A stale handle is merely cleared; since it does not resolve, it cannot remove the agent now
// using that slot.
void NavMeshSystem::RemoveCrowdAgent(NavAgentHandle& handle) {
    const int index = Resolve(handle);
    if (index >= 0) {
        m_World->RemoveAgent(index);
        m_Slots[static_cast<std::size_t>(index)] = Slot{};
    }
    handle = {};
}

bool NavMeshSystem::IsValid(NavAgentHandle handle) const { return Resolve(handle) >= 0; }

// Registered agents without a slot, such as those off the mesh, are not counted.
int NavMeshSystem::CrowdAgentCount() const {
    return static_cast<int>(std::count_if(m_Slots.begin(), m_Slots.end(), [](const Slot& s) { return s.generation != 0; }));
}

void NavMeshSystem::SetParkStandingAgents(bool on) {
    // Remembered even without a mesh, so that the next Bake can apply it.
    m_ParkStanding = on;
    if (m_World) m_World->SetParking(on);
}

void NavMeshSystem::SetCrowdStep(NavCrowdStep step) {
    m_CrowdStep = step;
    if (m_World) m_World->SetStep(step);
}

int NavMeshSystem::ParkedAgentCount() const { return m_World ? m_World->ParkedCount() : 0; }

void NavMeshSystem::SweepStale() {
    // An agent freed without leaving (never expected) must not keep steering a crowd slot.
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        // A slot in use implies a world, because Clear empties m_Slots before dropping m_World;
        // hence no null check here.
        if (m_Slots[i].generation != 0 && !m_Slots[i].owner) {
            m_World->RemoveAgent(static_cast<int>(i));
            m_Slots[i] = Slot{};
        }
    }
    m_Agents.erase(std::remove_if(m_Agents.begin(), m_Agents.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
                   m_Agents.end());
}

void NavMeshSystem::UpdateAgents(float deltaTime) {
    SweepStale();
    // Written as !(deltaTime > 0) so that NaN is refused along with zero (a paused game) and
    // negative times.
    if (!m_World || !(deltaTime > 0) || !std::isfinite(deltaTime)) return;
    // Agents may enable or disable others from their hooks: walk a copy (kept, to reuse its storage).
    std::vector<Ref<NavMeshAgent>>& agents = m_Updating;
    agents = m_Agents;
    for (const auto& ref : agents) {
        // The copy may hold agents destroyed by an earlier hook, whose references now give null.
        // Agents that join during the hooks wait for the next update.
        if (NavMeshAgent* agent = ref.Get()) agent->BeforeCrowdUpdate();
    }
    // 0.12 s becomes 3 steps of 0.04 s. Above 0.5 s the count stays at 10 and the steps grow
    // instead: 1 s gives 10 of 0.1 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(deltaTime / kMaxCrowdStep)), 1, kMaxCrowdSteps);
    const float step = deltaTime / static_cast<float>(steps);
    m_World->UpdateCrowd(step, steps);
    for (const auto& ref : agents) {
        // Runs once per frame with the whole deltaTime, not once per step.
        if (NavMeshAgent* agent = ref.Get()) agent->AfterCrowdUpdate(deltaTime);
    }
    // Drops the references but keeps the capacity for the next frame.
    agents.clear();
}

void NavMeshSystem::OnAfterUpdate(Scene& scene) { UpdateAgents(scene.GetTime().DeltaTime()); }

bool NavMeshSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    // Also sets the status to PathInvalid, which stands on each early return below.
    path.ClearCorners();
    if (!m_World || !Finite(from) || !Finite(to)) return false;
    dtPolyRef startRef = 0;
    glm::vec3 start;
    if (!m_World->FindNearest(from, startRef, start)) return false;
    NavMeshWorld::PolyPath& polys = m_World->QueryPath();
    // Snaps `to` onto the mesh itself, so only the start is looked up here.
    m_World->FindPolyPath(startRef, start, to, polys);
    if (polys.status == NavMeshPathStatus::PathInvalid) return false;
    bool truncated = false;
    m_World->StraightPath(polys, path.m_Corners, truncated);
    if (path.m_Corners.empty()) return false;
    // Corners that overflow StraightPath's buffer end short of the goal, so even a complete
    // polygon path is reported as partial.
    path.m_Status = truncated ? NavMeshPathStatus::PathPartial : polys.status;
    return true;
}

bool NavMeshSystem::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (!m_World || !Finite(point) || !(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    if (!m_World->FindNearest(point, glm::vec3(maxDistance), ref, nearest)) return false;
    const float distance = glm::distance(point, nearest);
    // The search covers a box, whose corners reach further than maxDistance: with 1, a point off
    // by 0.9 in both x and z is 1.27 away and refused.
    if (distance > maxDistance) return false;
    hit.position = nearest;
    // Plain up, whatever the slope of the surface there.
    hit.normal = glm::vec3(0, 1, 0);
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMeshSystem::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    // Filled in as blocked at the start, so the early returns below report a hit at distance 0.
    hit.position = from;
    hit.distance = 0;
    hit.hit = true;
    if (!m_World || !Finite(from) || !Finite(to)) return true;
    dtPolyRef startRef = 0;
    glm::vec3 start;
    if (!m_World->FindNearest(from, startRef, start)) return true;
    hit.position = start;
    float t = 0;
    float normal[3] = {0, 0, 0};
    dtPolyRef visited[kRaycastPolys];
    int count = 0;
    const dtStatus status = m_World->Query().raycast(startRef, &start.x, &to.x, &m_World->Filter(), &t, normal, visited,
                                                     &count, kRaycastPolys);
    if (dtStatusFailed(status) || count == 0) return true;
    // Detour leaves t at FLT_MAX when the ray reaches its end; otherwise t is the fraction walked.
    // From x = 0 to x = 8, t = 0.25 stops at x = 2.
    const bool blocked = t != FLT_MAX;
    glm::vec3 end = blocked ? start + (to - start) * t : to;
    // The straight line ignores the ground between its ends, so the height comes from the last
    // polygon visited; the line's own height stays if that look-up fails.
    float height = end.y;
    if (dtStatusSucceed(m_World->Query().getPolyHeight(visited[count - 1], &end.x, &height))) end.y = height;
    hit.position = end;
    hit.normal = blocked ? glm::vec3(normal[0], normal[1], normal[2]) : glm::vec3(0);
    // Measured on the XZ plane, as the ray itself is: 3 along x and 4 along z give 5 however much
    // the floor climbs.
    hit.distance = glm::distance(glm::vec2(start.x, start.z), glm::vec2(end.x, end.z));
    hit.hit = blocked;
    return blocked;
}

}  // namespace Engine
