#include "platform/nav/NavMeshWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourPathQueue.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace Engine {
namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
// The crowd's corridors hold 256 polygons and assert below that; longer paths keep their front
// part and the crowd replans the rest on the way.
constexpr int kMaxCorridorPolys = 250;
constexpr int kCorridorCorners = 32;

glm::vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

NavMeshWorld::~NavMeshWorld() {
    m_Crowd.reset();
    m_Query.reset();
    m_Mesh.reset();
}

std::string NavMeshWorld::Init(NavMeshBuilder::Output& baked, const NavMeshBakeSettings& s) {
    m_Settings = s;
    dtNavMeshParams params{};
    params.orig[0] = baked.origin.x;
    params.orig[1] = baked.origin.y;
    params.orig[2] = baked.origin.z;
    params.tileWidth = baked.tileWorldSize;
    params.tileHeight = baked.tileWorldSize;
    params.maxTiles = std::max(1, baked.tilesX * baked.tilesY);
    params.maxPolys = std::max(1, baked.maxPolygonsPerTile);
    const unsigned tileBits = dtIlog2(dtNextPow2(static_cast<unsigned>(params.maxTiles)));
    const unsigned polyBits = dtIlog2(dtNextPow2(static_cast<unsigned>(params.maxPolys)));
    if (tileBits + polyBits > 22) {
        return fmt::format("the level is too large for the navigation mesh ({} tiles of up to {} polygons): raise "
                           "cellSize, or tileSize when tiles are many",
                           params.maxTiles, params.maxPolys);
    }
    m_Mesh.reset(dtAllocNavMesh());
    if (!m_Mesh || dtStatusFailed(m_Mesh->init(&params))) return "the navigation mesh could not be set up (out of memory)";
    for (auto& tile : baked.tiles) {
        if (dtStatusFailed(m_Mesh->addTile(tile.Data(), tile.Size(), DT_TILE_FREE_DATA, 0, nullptr)))
            return fmt::format("tile {},{} could not be added to the navigation mesh", tile.X(), tile.Y());
        m_Polygons += tile.Polygons();
        tile.Release();  // the mesh owns it now
        ++m_Tiles;
    }
    m_Query.reset(dtAllocNavMeshQuery());
    if (!m_Query || dtStatusFailed(m_Query->init(m_Mesh.get(), kQueryNodes)))
        return "the navigation query could not be set up (out of memory)";
    m_Filter.setIncludeFlags(kWalkFlag);
    m_Filter.setExcludeFlags(0);

    m_Rest.assign(static_cast<std::size_t>(std::max(s.maxAgents, 1)), Rest{});
    m_Active.reserve(m_Rest.size());
    m_Members.reserve(m_Rest.size());
    m_Parked.reserve(m_Rest.size());
    m_ScratchPath.polys.reserve(kMaxPathPolys);
    m_QueryPath.polys.reserve(kMaxPathPolys);
    m_Crowd.reset(dtAllocCrowd());
    // Every agent's radius must be at most the crowd's maximum.
    if (!m_Crowd || !m_Crowd->init(s.maxAgents, std::max(s.maxAgentRadius, s.agentRadius), m_Mesh.get()))
        return "the crowd could not be set up (out of memory)";
    // Avoidance samples velocities round the desired one; each sample is tested against every
    // neighbour and wall segment in range. An agent with no neighbour does not sample at all (see
    // NavMeshAgent), one with a single neighbour samples coarsely, a crowd finer.
    dtObstacleAvoidanceParams avoid = *m_Crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    m_Crowd->setObstacleAvoidanceParams(kAvoidSparse, &avoid);
    // 7 x 2 without refinement (15 velocities): half the cost of one refinement (30), and measured
    // over 60-minute games (seeds 1-3) fewer overlapping pairs, not more (0.20 a frame against
    // 0.25-0.33); 5 x 2 x 2 (22) had twice the overlaps.
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    m_Crowd->setObstacleAvoidanceParams(kAvoidCrowded, &avoid);
    m_Crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    m_Crowd->getEditableFilter(0)->setExcludeFlags(0);

    m_Extents[0] = s.snapDistance;
    m_Extents[1] = std::max(s.agentHeight * 0.5f, s.agentMaxClimb);
    m_Extents[2] = s.snapDistance;
    return {};
}

bool NavMeshWorld::FindNearest(const glm::vec3& point, dtPolyRef& ref, glm::vec3& nearest) const {
    return FindNearest(point, ToVec(m_Extents), ref, nearest);
}

bool NavMeshWorld::FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref,
                               glm::vec3& nearest) const {
    ref = 0;
    const float p[3] = {point.x, point.y, point.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float out[3] = {0, 0, 0};
    if (dtStatusFailed(m_Query->findNearestPoly(p, e, &m_Filter, &ref, out)) || !ref) return false;
    nearest = ToVec(out);
    return true;
}

void NavMeshWorld::FindPolyPath(dtPolyRef startRef, const glm::vec3& start, const glm::vec3& to, PolyPath& out) const {
    out.polys.clear();
    out.start = start;
    out.end = start;
    out.endRef = 0;
    out.status = NavMeshPathStatus::PathInvalid;
    glm::vec3 endPos;
    if (!startRef || !FindNearest(to, out.endRef, endPos)) return;
    out.polys.resize(kMaxPathPolys);
    int count = 0;
    const dtStatus status = m_Query->findPath(startRef, out.endRef, &start.x, &endPos.x, &m_Filter, out.polys.data(),
                                              &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count <= 0) {
        out.polys.clear();
        return;
    }
    out.polys.resize(static_cast<std::size_t>(count));
    // Unreachable ends come back as a path to the nearest reachable polygon, flagged partial.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || out.polys.back() != out.endRef;
    if (partial) {
        float clamped[3];
        if (dtStatusFailed(m_Query->closestPointOnPoly(out.polys.back(), &endPos.x, clamped, nullptr))) {
            out.polys.clear();
            return;
        }
        out.end = ToVec(clamped);
        out.status = NavMeshPathStatus::PathPartial;
    } else {
        out.end = endPos;
        out.status = NavMeshPathStatus::PathComplete;
    }
}

void NavMeshWorld::StraightPath(const PolyPath& path, std::vector<glm::vec3>& corners, bool& truncated) const {
    corners.clear();
    truncated = false;
    if (path.polys.empty()) return;
    float verts[kMaxCorners * 3];
    int count = 0;
    const dtStatus status = m_Query->findStraightPath(&path.start.x, &path.end.x, path.polys.data(),
                                                      static_cast<int>(path.polys.size()), verts, nullptr, nullptr,
                                                      &count, kMaxCorners, 0);
    if (dtStatusFailed(status)) return;
    truncated = dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) corners.push_back(ToVec(&verts[i * 3]));
}

dtCrowdAgentParams NavMeshWorld::MakeParams(float radius, float height, float speed, float acceleration,
                                            bool avoidance, bool collide, unsigned char avoidanceType) const {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::clamp(radius, 0.0f, std::max(m_Settings.maxAgentRadius, m_Settings.agentRadius));
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Neighbours are looked for within this range: none for an agent that does not collide.
    p.collisionQueryRange = collide ? std::max(p.radius, 0.1f) * 12.0f : 0.0f;
    p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoidance && collide) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = avoidanceType;
    p.queryFilterType = 0;
    return p;
}

dtCrowdAgent* NavMeshWorld::Agent(int index) const {
    if (index < 0 || index >= m_Crowd->getAgentCount()) return nullptr;
    dtCrowdAgent* ag = m_Crowd->getEditableAgent(index);
    return (ag && ag->active) ? ag : nullptr;
}

int NavMeshWorld::AddAgent(const glm::vec3& position, const dtCrowdAgentParams& params) {
    const int index = m_Crowd->addAgent(&position.x, &params);
    if (index < 0) return -1;
    if (Agent(index)->state != DT_CROWDAGENT_STATE_WALKING) {
        m_Crowd->removeAgent(index);
        return -1;
    }
    Unsettle(index);
    m_Members.insert(std::lower_bound(m_Members.begin(), m_Members.end(), index), index);
    return index;
}

void NavMeshWorld::RemoveAgent(int index) {
    if (Agent(index)) m_Crowd->removeAgent(index);
    Unsettle(index);
    const auto member = std::lower_bound(m_Members.begin(), m_Members.end(), index);
    if (member != m_Members.end() && *member == index) m_Members.erase(member);
}

void NavMeshWorld::Unsettle(int index) {
    if (index >= 0 && index < static_cast<int>(m_Rest.size())) m_Rest[static_cast<std::size_t>(index)].still = false;
}

void NavMeshWorld::PlaceAgent(int index, dtPolyRef ref, const glm::vec3& position) {
    dtCrowdAgent* ag = Agent(index);
    if (!ag) return;
    Unsettle(index);
    ag->corridor.reset(ref, &position.x);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, &position.x);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    m_Crowd->resetMoveTarget(index);
}

NavMeshPathStatus NavMeshWorld::SetAgentPath(int index, const glm::vec3& destination, glm::vec3& end) {
    dtCrowdAgent* ag = Agent(index);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return NavMeshPathStatus::PathInvalid;
    // Followers re-aim every physics step: the scratch path keeps its buffer between plans.
    PolyPath& path = m_ScratchPath;
    FindPolyPath(ag->corridor.getFirstPoly(), ToVec(ag->npos), destination, path);
    if (path.status == NavMeshPathStatus::PathInvalid) return path.status;

    const int count = std::min(static_cast<int>(path.polys.size()), kMaxCorridorPolys);
    glm::vec3 corridorEnd = path.end;
    if (count < static_cast<int>(path.polys.size())) {
        float clamped[3];
        if (dtStatusFailed(m_Query->closestPointOnPoly(path.polys[static_cast<std::size_t>(count - 1)], &path.end.x,
                                                       clamped, nullptr)))
            return NavMeshPathStatus::PathInvalid;
        corridorEnd = ToVec(clamped);
    }
    // What dtCrowd does when a planned path arrives, done now so that the path is ready at once.
    // The wall segments round the agent are kept: the path starts where the agent stands, and the
    // crowd refreshes them as it walks (followers re-aim often; a reset would query them each time).
    ag->corridor.setCorridor(&corridorEnd.x, path.polys.data(), count);
    ag->partial = path.status == NavMeshPathStatus::PathPartial;
    // The target is the reachable end: a partial path is not replanned towards the unreachable one.
    ag->targetRef = path.polys.back();
    dtVcopy(ag->targetPos, &path.end.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    end = path.end;
    return path.status;
}

bool NavMeshWorld::MoveAgentTarget(int index, const glm::vec3& destination, glm::vec3& end) {
    dtCrowdAgent* ag = Agent(index);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING || ag->partial) return false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // A corridor cut short of its target (a very long path) ends elsewhere: plan it anew.
        if (dtVdist2DSqr(ag->corridor.getTarget(), ag->targetPos) > 1e-6f) return false;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
        // Arrived or stopped: the corridor is the agent's own spot, and the move starts there.
        ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    } else {
        return false;  // the crowd is planning it anew already
    }
    if (!ag->corridor.moveTargetPosition(&destination.x, m_Query.get(), &m_Filter)) return false;
    float moved[3];
    dtVcopy(moved, ag->corridor.getTarget());
    // Stopped short by a border: what lies beyond needs a path round it, unless the point is off the
    // mesh and its nearest mesh point (where a plan would end too) is in reach. A follow point
    // closer to a wall than the agents' radius came here every step and planned every step.
    constexpr float kReach = 0.01f;
    if (dtVdist2DSqr(moved, &destination.x) > kReach * kReach) {
        dtPolyRef ref = 0;
        glm::vec3 snapped;
        if (!FindNearest(destination, ref, snapped)) return false;
        if (dtVdist2DSqr(&snapped.x, &destination.x) <= kReach * kReach) return false;  // on the mesh: a wall
        if (!ag->corridor.moveTargetPosition(&snapped.x, m_Query.get(), &m_Filter)) return false;
        dtVcopy(moved, ag->corridor.getTarget());
        if (dtVdist2DSqr(moved, &snapped.x) > kReach * kReach) return false;
    }
    // Refuse a point far above or below the polygon (another floor), as a plan would.
    float height = moved[1];
    if (dtStatusSucceed(m_Query->getPolyHeight(ag->corridor.getLastPoly(), moved, &height))) moved[1] = height;
    if (std::abs(destination.y - moved[1]) > m_Extents[1]) return false;
    // The move leaves the corridor's end at the point's own height: set it again, on the polygon.
    std::vector<dtPolyRef>& polys = m_ScratchPath.polys;
    polys.assign(ag->corridor.getPath(), ag->corridor.getPath() + ag->corridor.getPathCount());
    ag->corridor.setCorridor(moved, polys.data(), static_cast<int>(polys.size()));
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, moved);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    end = ToVec(moved);
    return true;
}

void NavMeshWorld::StopAgent(int index) {
    dtCrowdAgent* ag = Agent(index);
    if (!ag) return;
    m_Crowd->resetMoveTarget(index);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    ag->desiredSpeed = 0;
}

void NavMeshWorld::MoveAgentAlongSurface(int index, const glm::vec3& position) {
    dtCrowdAgent* ag = Agent(index);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    if (ag->corridor.movePosition(&position.x, m_Query.get(), &m_Filter)) dtVcopy(ag->npos, ag->corridor.getPos());
}

namespace {

constexpr unsigned char kStanding = 0;
constexpr unsigned char kMoving = 1;
constexpr unsigned char kParked = 2;

bool Zero(const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

}  // namespace

// A crowd step moves an agent by its velocity, its steering towards a move target and the pushes of
// agents that overlap it; one with none of these, already where the crowd's surface move put it,
// comes out of the step unchanged. Leaving it out changes nothing for it, and nothing for the others
// while it is out of the sight (query range) of every agent that moves and further than touching
// from every agent that stands (their neighbour lists only serve to push overlapping agents apart),
// with a margin for what they move during the steps. Standing agents (queues, stays, idle staff) are
// most of a busy hotel's crowd. What the steps would still do to a left-out agent is done here:
// its re-plan clock runs on, and its neighbour count (read for the avoidance it samples once it
// walks) is counted as the crowd would.
void NavMeshWorld::UpdateCrowd(float step, int steps) {
    dtCrowd& crowd = *m_Crowd;
    m_Active.clear();
    m_Parked.clear();
    std::size_t standingCount = 0;
    float fastest = 0;
    // Our own list of the crowd's agents: the crowd's slots are large, and most are empty.
    for (const int i : m_Members) {
        const dtCrowdAgent* ag = crowd.getAgent(i);
        if (!ag->active) continue;
        const Rest& rest = m_Rest[static_cast<std::size_t>(i)];
        const bool standing = ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_NONE &&
                              rest.still && ag->npos[0] == rest.pos[0] && ag->npos[1] == rest.pos[1] &&
                              ag->npos[2] == rest.pos[2] && Zero(ag->vel) && Zero(ag->nvel) && Zero(ag->dvel) &&
                              !(ag->params.updateFlags & (DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
        Near n;
        n.index = i;
        n.x = ag->npos[0];
        n.y = ag->npos[1];
        n.z = ag->npos[2];
        n.radius = ag->params.radius;
        n.range = ag->params.collisionQueryRange;
        n.height = ag->params.height;
        n.kind = standing ? kStanding : kMoving;
        m_Active.push_back(n);
        if (standing) ++standingCount;
        else fastest = std::max(fastest, ag->params.maxSpeed);
    }
    const std::size_t count = m_Active.size();
    if (m_Parking && standingCount > 0) {
        // Pushes and speeds within the steps stay well inside this.
        const float margin = 0.5f + 2.0f * fastest * step * static_cast<float>(steps);
        auto dist2 = [](const Near& a, const Near& b) {
            const float dx = a.x - b.x;
            const float dz = a.z - b.z;
            return dx * dx + dz * dz;
        };
        // Standing agents out of every mover's sight may be left out: those touching none of them
        // (they would not push each other), and further than touching, with the margin, from any
        // standing agent that stays in (pushes by movers may shift it a little).
        for (Near& a : m_Active) {
            if (a.kind != kStanding) continue;
            bool apart = true;
            for (const Near& b : m_Active) {
                if (b.kind != kMoving) continue;
                const float reach = std::max(a.range, b.range) + margin;
                if (dist2(a, b) <= reach * reach) {
                    apart = false;
                    break;
                }
            }
            if (apart) a.kind = kParked;  // a candidate for now
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (Near& a : m_Active) {
                if (a.kind != kParked) continue;
                for (const Near& b : m_Active) {
                    if (&b == &a || b.kind == kMoving) continue;
                    const float reach = a.radius + b.radius + (b.kind == kParked ? 0.0f : margin);
                    if (dist2(a, b) <= reach * reach) {
                        a.kind = kStanding;
                        changed = true;
                        break;
                    }
                }
            }
        }
        for (std::size_t a = 0; a < count; ++a) {
            if (m_Active[a].kind == kParked) m_Parked.push_back(static_cast<int>(a));
        }
    }

    for (const int a : m_Parked) crowd.getEditableAgent(m_Active[static_cast<std::size_t>(a)].index)->active = false;
    for (const Near& n : m_Active) {
        if (n.kind == kParked) continue;
        Rest& rest = m_Rest[static_cast<std::size_t>(n.index)];
        rest.pos[0] = n.x;
        rest.pos[1] = n.y;
        rest.pos[2] = n.z;
    }
    // The look for a shortcut past the next corner (a ray along the mesh each step) is taken by
    // half the walkers each step, in turns: a shortcut is found a frame later at most.
    ++m_StepTurn;
    for (Near& n : m_Active) {
        dtCrowdAgent* ag = crowd.getEditableAgent(n.index);
        n.skipsShortcut = n.kind == kMoving && (ag->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) &&
                          ((m_StepTurn + static_cast<std::uint32_t>(n.index)) & 1u) != 0;
        if (n.skipsShortcut) ag->params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
    }
    for (int s = 0; s < steps; ++s) crowd.update(step, nullptr);
    for (const Near& n : m_Active) {
        if (n.skipsShortcut) crowd.getEditableAgent(n.index)->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    }
    for (const int a : m_Parked) {
        dtCrowdAgent* ag = crowd.getEditableAgent(m_Active[static_cast<std::size_t>(a)].index);
        ag->active = true;
        for (int s = 0; s < steps; ++s) ag->targetReplanTime += step;
    }
    for (const Near& n : m_Active) {
        if (n.kind == kParked) continue;
        const dtCrowdAgent* ag = crowd.getAgent(n.index);
        Rest& rest = m_Rest[static_cast<std::size_t>(n.index)];
        rest.still = ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_NONE &&
                     ag->npos[0] == rest.pos[0] && ag->npos[1] == rest.pos[1] && ag->npos[2] == rest.pos[2] &&
                     Zero(ag->vel);
        dtVcopy(rest.pos, ag->npos);
    }
    if (m_Parked.empty()) return;
    // Neighbour counts as the crowd would have found them: a left-out agent's own, and the parked
    // ones within sight of the standing agents that stayed in (movers have none in sight). Standing
    // agents did not move in the steps, so their positions from before serve.
    auto inSight = [](const Near& a, const Near& b) {
        if (std::abs(a.y - b.y) >= (a.height + b.height) / 2.0f) return false;
        const float dx = a.x - b.x;
        const float dz = a.z - b.z;
        return dx * dx + dz * dz <= a.range * a.range;
    };
    for (Near& a : m_Active) {
        if (a.kind == kMoving) continue;
        dtCrowdAgent* ag = crowd.getEditableAgent(a.index);
        int neighbours = 0;
        if (a.kind == kParked) {
            for (const Near& b : m_Active) {
                if (&b != &a && inSight(a, b)) ++neighbours;
            }
        } else {
            neighbours = ag->nneis;
            for (const int p : m_Parked) {
                if (neighbours >= DT_CROWDAGENT_MAX_NEIGHBOURS) break;
                if (inSight(a, m_Active[static_cast<std::size_t>(p)])) ++neighbours;
            }
        }
        ag->nneis = std::min(neighbours, DT_CROWDAGENT_MAX_NEIGHBOURS);
    }
}

float NavMeshWorld::CornerTailDistance(int index) const {
    const dtCrowdAgent* ag = Agent(index);
    if (!ag || ag->ncorners <= 0) return -1;
    const int last = ag->ncorners - 1;
    const float* from = &ag->cornerVerts[last * 3];
    if (ag->cornerFlags[last] & DT_STRAIGHTPATH_END) return 0;
    // The corner lies on the border of the polygon it enters; the rest of the walk starts there.
    const dtPolyRef* polys = ag->corridor.getPath();
    const int count = ag->corridor.getPathCount();
    int start = 0;
    while (start < count && polys[start] != ag->cornerPolys[last]) ++start;
    if (start == count) return -1;
    float verts[kCorridorCorners * 3];
    unsigned char flags[kCorridorCorners];
    int corners = 0;
    const dtStatus status = m_Query->findStraightPath(from, ag->corridor.getTarget(), polys + start, count - start, verts,
                                                      flags, nullptr, &corners, kCorridorCorners, 0);
    if (dtStatusFailed(status) || corners == 0) return -1;
    glm::vec3 previous = ToVec(from);
    float distance = 0;
    for (int i = 0; i < corners; ++i) {
        const glm::vec3 corner = ToVec(&verts[i * 3]);
        distance += glm::distance(previous, corner);
        previous = corner;
    }
    if (!(flags[corners - 1] & DT_STRAIGHTPATH_END)) distance += glm::distance(previous, ToVec(ag->corridor.getTarget()));
    return distance;
}

float NavMeshWorld::CorridorDistance(int index) const {
    dtCrowdAgent* ag = Agent(index);
    if (!ag || ag->corridor.getPathCount() == 0) return 0;
    float verts[kCorridorCorners * 3];
    unsigned char flags[kCorridorCorners];
    dtPolyRef polys[kCorridorCorners];
    const int count = ag->corridor.findCorners(verts, flags, polys, kCorridorCorners, m_Query.get(), &m_Filter);
    glm::vec3 previous = ToVec(ag->npos);
    float distance = 0;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 corner = ToVec(&verts[i * 3]);
        distance += glm::distance(previous, corner);
        previous = corner;
    }
    if (count == 0 || !(flags[count - 1] & DT_STRAIGHTPATH_END))
        distance += glm::distance(previous, ToVec(ag->corridor.getTarget()));
    return distance;
}

}  // namespace Engine
