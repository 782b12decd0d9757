#include "platform/nav/NavMeshWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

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
    // Polygons whose surface is level (a hotel's floors are): their height is known without a look
    // at their detail triangles.
    m_FlatHeight.assign(static_cast<std::size_t>(m_Mesh->getMaxTiles()), {});
    for (int t = 0; t < m_Mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = static_cast<const dtNavMesh&>(*m_Mesh).getTile(t);
        if (!tile || !tile->header) continue;
        std::vector<float>& heights = m_FlatHeight[static_cast<std::size_t>(t)];
        heights.assign(static_cast<std::size_t>(tile->header->polyCount), std::numeric_limits<float>::quiet_NaN());
        for (int ip = 0; ip < tile->header->polyCount; ++ip) {
            const dtPoly& poly = tile->polys[ip];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0 || !tile->detailMeshes) continue;
            const float y = tile->verts[poly.verts[0] * 3 + 1];
            bool flat = true;
            for (int k = 0; k < poly.vertCount && flat; ++k) flat = tile->verts[poly.verts[k] * 3 + 1] == y;
            const dtPolyDetail& pd = tile->detailMeshes[ip];
            for (unsigned int k = 0; k < pd.vertCount && flat; ++k) flat = tile->detailVerts[(pd.vertBase + k) * 3 + 1] == y;
            if (flat) heights[static_cast<std::size_t>(ip)] = y;
        }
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
    m_PathBuffer = std::make_unique<dtPolyRef[]>(kMaxPathPolys);
    m_ScratchPath.polys.reserve(kMaxPathPolys);
    m_QueryPath.polys.reserve(kMaxPathPolys);
    m_AgentBase = nullptr;
    m_AgentCount = 0;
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
    m_AgentCount = m_Crowd->getAgentCount();
    m_AgentBase = m_AgentCount > 0 ? m_Crowd->getEditableAgent(0) : nullptr;
    m_Avoidance.reset(dtAllocObstacleAvoidanceQuery());
    // As many neighbours and wall segments as the crowd keeps per agent.
    if (!m_Avoidance || !m_Avoidance->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8))
        return "the crowd could not be set up (out of memory)";
    m_Stepping.reserve(m_Rest.size());
    m_SteppingIndex.reserve(m_Rest.size());
    m_Replans.reserve(m_Rest.size());
    m_GridItems.reserve(m_Rest.size());
    // Room for the portals of a corridor as long as dtCrowd's path result (256 polygons).
    m_Portals.resize(256 * 6);
    m_Grid.Reserve(m_Rest.size());
    m_ParkGrid.Reserve(m_Rest.size());
    m_Crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    m_Crowd->getEditableFilter(0)->setExcludeFlags(0);

    m_Extents[0] = s.snapDistance;
    m_Extents[1] = std::max(s.agentHeight * 0.5f, s.agentMaxClimb);
    m_Extents[2] = s.snapDistance;
    return {};
}

float NavMeshWorld::SurfaceHeight(dtPolyRef ref, const float* pos, float otherwise) const {
    unsigned int salt = 0, it = 0, ip = 0;
    m_Mesh->decodePolyId(ref, salt, it, ip);
    if (it < m_FlatHeight.size() && ip < m_FlatHeight[it].size()) {
        // Level polygons: their height, as Detour's look-up would give it (also at their edges).
        const float flat = m_FlatHeight[it][ip];
        if (!std::isnan(flat) && m_Mesh->isValidPolyRef(ref)) return flat;
    }
    float height = otherwise;
    if (dtStatusSucceed(m_Query->getPolyHeight(ref, pos, &height))) return height;
    return otherwise;
}

void NavMeshWorld::MoveCorridorStart(dtCrowdAgent* ag) const {
    // Most steps end inside the polygon they start in: there Detour's move along the surface
    // returns the point itself with the corridor unchanged, and the corridor takes the polygon's
    // height under it. Done here without the search's set-up and the corridor's merge.
    const dtPolyRef first = ag->corridor.getFirstPoly();
    if (InsidePolygon(first, ag->npos)) {
        // getPos points at the corridor's own (non-const) position.
        float* pos = const_cast<float*>(ag->corridor.getPos());
        const float height = SurfaceHeight(first, ag->npos, pos[1]);
        pos[0] = ag->npos[0];
        pos[1] = height;
        pos[2] = ag->npos[2];
        return;
    }
    ag->corridor.movePosition(ag->npos, m_Query.get(), &m_Filter);
}

bool NavMeshWorld::InsidePolygon(dtPolyRef ref, const float* pos) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int nverts = poly->vertCount;
    for (int i = 0; i < nverts; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return dtPointInPolygon(pos, verts, nverts);
}

bool NavMeshWorld::FindNearest(const glm::vec3& point, dtPolyRef& ref, glm::vec3& nearest) const {
    // Most points asked about are on the mesh or just off it (follow points by a wall are mostly
    // 0.5-0.6 m off): a small box first, which has far fewer polygons to look at. Its answer is the
    // big box's whenever it lies within the small box's reach: any polygon nearer than that overlaps
    // the small box too.
    constexpr float kNear = 0.8f;
    if (m_Extents[0] > kNear && m_Extents[2] > kNear) {
        const glm::vec3 small(kNear, m_Extents[1], kNear);
        if (FindNearest(point, small, ref, nearest) && glm::distance(point, nearest) <= kNear) return true;
    }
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
    // Into a buffer of its own: a vector grown to the most a path may have would be zeroed each time
    // (8 KB a plan, and followers plan often).
    int count = 0;
    const dtStatus status = m_Query->findPath(startRef, out.endRef, &start.x, &endPos.x, &m_Filter, m_PathBuffer.get(),
                                              &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count <= 0) return;
    out.polys.assign(m_PathBuffer.get(), m_PathBuffer.get() + count);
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
    float moved[3];
    // A point inside the corridor's last polygon is where Detour's move would put the end (the
    // corridor unchanged); setCorridor below puts it there.
    if (InsidePolygon(ag->corridor.getLastPoly(), &destination.x)) {
        dtVcopy(moved, &destination.x);
    } else {
        if (!ag->corridor.moveTargetPosition(&destination.x, m_Query.get(), &m_Filter)) return false;
        dtVcopy(moved, ag->corridor.getTarget());
    }
    // Stopped short by a border: what lies beyond needs a path round it, unless the point is off the
    // mesh and its nearest mesh point (where a plan would end too) is in reach. A follow point
    // closer to a wall than the agents' radius came here every step and planned every step.
    constexpr float kReach = 0.01f;
    if (dtVdist2DSqr(moved, &destination.x) > kReach * kReach) {
        dtPolyRef ref = 0;
        glm::vec3 snapped;
        // The point reached is on a border of the mesh (at the height of its polygon's edge, within
        // a few centimetres of the surface): no nearer mesh point lies outside a box that far round
        // the destination, so a box of that size finds what the whole snap distance would.
        const float reach = glm::distance(ToVec(moved), destination) + 0.05f;
        if (reach < m_Extents[0] && reach < m_Extents[2]) {
            if (!FindNearest(destination, glm::vec3(reach, m_Extents[1], reach), ref, snapped)) return false;
        } else if (!FindNearest(destination, ref, snapped)) {
            return false;
        }
        if (dtVdist2DSqr(&snapped.x, &destination.x) <= kReach * kReach) return false;  // on the mesh: a wall
        if (!ag->corridor.moveTargetPosition(&snapped.x, m_Query.get(), &m_Filter)) return false;
        dtVcopy(moved, ag->corridor.getTarget());
        if (dtVdist2DSqr(moved, &snapped.x) > kReach * kReach) return false;
    }
    // Refuse a point far above or below the polygon (another floor), as a plan would.
    moved[1] = SurfaceHeight(ag->corridor.getLastPoly(), moved);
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
        // All of them in cells, for the look round each standing one.
        m_GridItems.clear();
        float widest = 0, largest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Near& n = m_Active[i];
            m_GridItems.push_back({n.x, n.y, n.z, n.height, static_cast<int>(i)});
            widest = std::max(widest, n.range);
            largest = std::max(largest, n.radius);
        }
        m_ParkGrid.Build(m_GridItems, widest);
        // Standing agents out of every mover's sight may be left out: those touching none of them
        // (they would not push each other), and further than touching, with the margin, from any
        // standing agent that stays in (pushes by movers may shift it a little).
        for (Near& a : m_Active) {
            if (a.kind != kStanding) continue;
            bool apart = true;
            m_ParkGrid.ForEachNear(a.x, a.z, widest + margin, [&](const AgentGrid::Item& item) {
                const Near& b = m_Active[static_cast<std::size_t>(item.index)];
                if (!apart || b.kind != kMoving) return;
                const float reach = std::max(a.range, b.range) + margin;
                if (dist2(a, b) <= reach * reach) apart = false;
            });
            if (apart) a.kind = kParked;  // a candidate for now
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (Near& a : m_Active) {
                if (a.kind != kParked) continue;
                m_ParkGrid.ForEachNear(a.x, a.z, a.radius + largest + margin, [&](const AgentGrid::Item& item) {
                    const Near& b = m_Active[static_cast<std::size_t>(item.index)];
                    if (a.kind != kParked || &b == &a || b.kind == kMoving) return;
                    const float reach = a.radius + b.radius + (b.kind == kParked ? 0.0f : margin);
                    if (dist2(a, b) <= reach * reach) {
                        a.kind = kStanding;
                        changed = true;
                    }
                });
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
    if (m_Step != NavCrowdStep::Detour) {
        m_Stepping.clear();
        m_SteppingIndex.clear();
        for (const Near& n : m_Active) {
            if (n.kind != kParked) m_SteppingIndex.push_back(n.index);
        }
        // In the crowd's own order (by slot), which its shortcut queue and neighbour ties follow.
        std::sort(m_SteppingIndex.begin(), m_SteppingIndex.end());
        for (const int i : m_SteppingIndex) m_Stepping.push_back(crowd.getEditableAgent(i));
        for (int s = 0; s < steps; ++s) StepCrowd(step);
    } else {
        for (int s = 0; s < steps; ++s) crowd.update(step, nullptr);
    }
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
            // (m_ParkGrid still holds everyone where they were before the steps.)
            m_ParkGrid.ForEachNear(a.x, a.z, a.range, [&](const AgentGrid::Item& item) {
                const Near& b = m_Active[static_cast<std::size_t>(item.index)];
                if (&b != &a && inSight(a, b)) ++neighbours;
            });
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

namespace {

// What dtCrowd::update does with its agents, the same arithmetic in the same order, less what our
// agents never use: off-mesh links, velocity targets, asynchronous plans, and the checks of a mesh
// that changes under them (ours stays as baked: every polygon an agent holds stays valid).

void SmoothSteerDirection(const dtCrowdAgent* ag, float* dir) {
    if (!ag->ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag->cornerVerts[0];
    const float* p1 = &ag->cornerVerts[dtMin(1, ag->ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag->npos);
    dtVsub(dir1, p1, ag->npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void StraightSteerDirection(const dtCrowdAgent* ag, float* dir) {
    if (!ag->ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag->cornerVerts[0], ag->npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

float DistanceToGoal(const dtCrowdAgent* ag, float range) {
    if (!ag->ncorners) return range;
    if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)
        return dtMin(dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]), range);
    return range;
}

// Nearest first; an equal distance goes before those found earlier (as the crowd sorts them).
int AddNeighbour(int idx, float dist, dtCrowdNeighbour* neis, int nneis, int maxNeis) {
    dtCrowdNeighbour* nei = nullptr;
    if (!nneis) {
        nei = &neis[nneis];
    } else if (dist >= neis[nneis - 1].dist) {
        if (nneis >= maxNeis) return nneis;
        nei = &neis[nneis];
    } else {
        int i = 0;
        for (; i < nneis; ++i) {
            if (dist <= neis[i].dist) break;
        }
        const int tgt = i + 1;
        const int n = dtMin(nneis - i, maxNeis - tgt);
        if (n > 0) std::memmove(&neis[tgt], &neis[i], sizeof(dtCrowdNeighbour) * static_cast<std::size_t>(n));
        nei = &neis[i];
    }
    std::memset(nei, 0, sizeof(dtCrowdNeighbour));
    nei->idx = idx;
    nei->dist = dist;
    return dtMin(nneis + 1, maxNeis);
}

void Integrate(dtCrowdAgent* ag, float dt) {
    // Velocity changes no faster than the acceleration allows.
    const float maxDelta = ag->params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag->nvel, ag->vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag->vel, ag->vel, dv);
    if (dtVlen(ag->vel) > 0.0001f) dtVmad(ag->npos, ag->npos, ag->vel, dt);
    else dtVset(ag->vel, 0, 0, 0);
}

bool Moves(const dtCrowdAgent* ag) {
    return ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

namespace {

// A straight path being found, as Detour's findStraightPath keeps it (start included).
struct CornerBuffer {
    float verts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS];
    int count = 0;
    int max = 0;

    // False once the path is full or has reached its end.
    bool Append(const float* pos, unsigned char flag, dtPolyRef ref) {
        if (count > 0 && dtVequal(&verts[(count - 1) * 3], pos)) {
            flags[count - 1] = flag;
            refs[count - 1] = ref;
            return true;
        }
        dtVcopy(&verts[count * 3], pos);
        flags[count] = flag;
        refs[count] = ref;
        ++count;
        return count < max && flag != DT_STRAIGHTPATH_END;
    }
};

}  // namespace

// The edge shared by two neighbouring polygons, left and right seen from the first (Detour's
// query keeps its own version private); at a tile border, the part of it the link spans.
bool NavMeshWorld::PortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& toType) const {
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    // Portals are asked for along a corridor: this one's `from` is mostly the last one's `to`.
    if (from == m_LastPortalTo) {
        fromTile = m_LastPortalTile;
        fromPoly = m_LastPortalPoly;
    } else if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(from, &fromTile, &fromPoly))) {
        return false;
    }
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
    m_LastPortalTo = to;
    m_LastPortalTile = toTile;
    m_LastPortalPoly = toPoly;
    toType = toPoly->getType();
    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next) {
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    }
    // Our meshes have no off-mesh links; their portals are points, left to Detour's own search.
    if (!link || fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || toType == DT_POLYTYPE_OFFMESH_CONNECTION)
        return false;
    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)] * 3];
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, v0, v1, link->bmin * s);
        dtVlerp(right, v0, v1, link->bmax * s);
    }
    return true;
}

// The corners an agent steers by: Detour's findCorners (findStraightPath's funnel along the
// corridor, then the start and anything within 1 cm of it dropped), less two look-ups it makes every
// time. It clamps the agent's position onto the corridor's first polygon and the target onto the
// last; both are there already (the crowd's surface moves and our plans put them there). And the
// portal between two polygons is found once per search, not again after each corner.
int NavMeshWorld::SteerCorners(dtCrowdAgent* ag, int maxCorners) const {
    const dtPolyRef* path = ag->corridor.getPath();
    const int pathSize = ag->corridor.getPathCount();
    const float* startPos = ag->corridor.getPos();
    const float* endPos = ag->corridor.getTarget();
    CornerBuffer out;
    out.max = std::clamp(maxCorners + 1, 1, DT_CROWDAGENT_MAX_CORNERS);
    if (pathSize <= 0) return 0;
    bool more = out.Append(startPos, DT_STRAIGHTPATH_START, path[0]);
    if (more && pathSize > 1) {
        float portalApex[3], portalLeft[3], portalRight[3];
        dtVcopy(portalApex, startPos);
        dtVcopy(portalLeft, portalApex);
        dtVcopy(portalRight, portalApex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftPolyType = 0, rightPolyType = 0;
        dtPolyRef leftPolyRef = path[0], rightPolyRef = path[0];
        int portalsKnown = 0;  // portals [0, portalsKnown) are in m_Portals
        if (m_Portals.size() < static_cast<std::size_t>(pathSize) * 6) m_Portals.resize(static_cast<std::size_t>(pathSize) * 6);
        for (int i = 0; i < pathSize && more; ++i) {
            float left[3], right[3];
            unsigned char toType = DT_POLYTYPE_GROUND;
            if (i + 1 < pathSize) {
                float* portal = &m_Portals[static_cast<std::size_t>(i) * 6];
                if (i >= portalsKnown) {
                    if (!PortalPoints(path[i], path[i + 1], portal, portal + 3, toType)) {
                        // A polygon gone from the mesh (ours never changes): the walk so far.
                        float clamped[3];
                        if (dtStatusSucceed(m_Query->closestPointOnPolyBoundary(path[i], endPos, clamped)))
                            out.Append(clamped, 0, path[i]);
                        more = false;
                        break;
                    }
                    portalsKnown = i + 1;
                }
                dtVcopy(left, portal);
                dtVcopy(right, portal + 3);
                // Starting right at the portal: on to the next.
                if (i == 0) {
                    float t;
                    if (dtDistancePtSegSqr2D(portalApex, left, right, t) < dtSqr(0.001f)) continue;
                }
            } else {
                dtVcopy(left, endPos);
                dtVcopy(right, endPos);
            }
            if (dtTriArea2D(portalApex, portalRight, right) <= 0.0f) {
                if (dtVequal(portalApex, portalRight) || dtTriArea2D(portalApex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                } else {
                    dtVcopy(portalApex, portalLeft);
                    apexIndex = leftIndex;
                    unsigned char flags = 0;
                    if (!leftPolyRef) flags = DT_STRAIGHTPATH_END;
                    else if (leftPolyType == DT_POLYTYPE_OFFMESH_CONNECTION) flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    more = out.Append(portalApex, flags, leftPolyRef);
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;  // restart from the new apex
                    continue;
                }
            }
            if (dtTriArea2D(portalApex, portalLeft, left) >= 0.0f) {
                if (dtVequal(portalApex, portalLeft) || dtTriArea2D(portalApex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                } else {
                    dtVcopy(portalApex, portalRight);
                    apexIndex = rightIndex;
                    unsigned char flags = 0;
                    if (!rightPolyRef) flags = DT_STRAIGHTPATH_END;
                    else if (rightPolyType == DT_POLYTYPE_OFFMESH_CONNECTION) flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
                    more = out.Append(portalApex, flags, rightPolyRef);
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    if (more) out.Append(endPos, DT_STRAIGHTPATH_END, 0);

    // Drop the start and whatever else is within 1 cm of the agent; stop after an off-mesh link.
    constexpr float kMinTargetDist = 0.01f;
    int first = 0;
    while (first < out.count && !(out.flags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           dtVdist2DSqr(&out.verts[first * 3], startPos) <= dtSqr(kMinTargetDist))
        ++first;
    int n = 0;
    for (int k = first; k < out.count; ++k) {
        dtVcopy(&ag->cornerVerts[n * 3], &out.verts[k * 3]);
        ag->cornerFlags[n] = out.flags[k];
        ag->cornerPolys[n] = out.refs[k];
        ++n;
        if (out.flags[k] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) break;
    }
    return n;
}

void AgentGrid::Reserve(std::size_t maxItems) {
    m_Start.reserve(CellLimit(maxItems) + 1);
    m_ItemCell.reserve(maxItems);
    m_Items.reserve(maxItems);
}

void AgentGrid::Build(const std::vector<Item>& items, float range) {
    const std::size_t n = items.size();
    float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
    for (const Item& it : items) {
        minX = std::min(minX, it.x);
        maxX = std::max(maxX, it.x);
        minZ = std::min(minZ, it.z);
        maxZ = std::max(maxZ, it.z);
    }
    if (n == 0 || !(maxX >= minX) || !(maxZ >= minZ) || !std::isfinite(maxX - minX) || !std::isfinite(maxZ - minZ)) {
        minX = minZ = 0;
        maxX = maxZ = 0;
    }
    float cell = std::max(range * 0.5f, 0.5f);
    // Cells are cheap (an index each, cleared every build); only agents spread over a huge area
    // (a few kilometres) get coarser ones.
    const float limit = static_cast<float>(CellLimit(n));
    while (((maxX - minX) / cell + 1) * ((maxZ - minZ) / cell + 1) > limit) cell *= 2;
    m_Cell = cell;
    m_X = minX;
    m_Z = minZ;
    m_W = static_cast<int>((maxX - minX) / cell) + 1;
    m_H = static_cast<int>((maxZ - minZ) / cell) + 1;
    const auto cells = static_cast<std::size_t>(m_W) * static_cast<std::size_t>(m_H);
    m_Start.assign(cells + 1, 0);
    m_ItemCell.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int c = CellOf(items[i].z, m_Z, m_H) * m_W + CellOf(items[i].x, m_X, m_W);
        m_ItemCell[i] = c;
        ++m_Start[static_cast<std::size_t>(c)];
    }
    // Each cell's end, then filled from the back down to its start, its items in the given order.
    for (std::size_t c = 1; c < cells; ++c) m_Start[c] += m_Start[c - 1];
    m_Start[cells] = static_cast<int>(n);
    m_Items.resize(n);
    for (std::size_t i = n; i-- > 0;) {
        const auto c = static_cast<std::size_t>(m_ItemCell[i]);
        m_Items[static_cast<std::size_t>(--m_Start[c])] = items[i];
    }
}

// The agents of a step in cells about half the widest query range across: a neighbour query looks
// at the few cells its range covers. dtCrowd's own grid has cells of three times the largest radius
// the crowd accepts (6 m here) hashed into buckets, and returns at most 32 candidates, which in a
// crowded lobby could leave out the nearest.
void NavMeshWorld::BuildNeighbourGrid() {
    m_GridItems.clear();
    float range = 0;
    for (std::size_t i = 0; i < m_Stepping.size(); ++i) {
        const dtCrowdAgent* ag = m_Stepping[i];
        m_GridItems.push_back({ag->npos[0], ag->npos[1], ag->npos[2], ag->params.height, static_cast<int>(i)});
        range = std::max(range, ag->params.collisionQueryRange);
    }
    m_Grid.Build(m_GridItems, range);
}

void NavMeshWorld::FindNeighbours(std::size_t self) {
    dtCrowdAgent* ag = m_Stepping[self];
    const float* pos = ag->npos;
    const float range = ag->params.collisionQueryRange;
    const float height = ag->params.height;
    ag->nneis = 0;
    if (!(range > 0)) return;
    const float rangeSqr = dtSqr(range);
    int n = 0;
    m_Grid.ForEachNear(pos[0], pos[2], range, [&](const AgentGrid::Item& other) {
        const float dx = pos[0] - other.x;
        const float dz = pos[2] - other.z;
        const float distSqr = dx * dx + dz * dz;
        if (distSqr > rangeSqr) return;
        if (dtMathFabsf(pos[1] - other.y) >= (height + other.height) / 2.0f) return;
        const auto j = static_cast<std::size_t>(other.index);
        if (j == self) return;
        n = AddNeighbour(m_SteppingIndex[j], distSqr, ag->neis, n, DT_CROWDAGENT_MAX_NEIGHBOURS);
    });
    ag->nneis = n;
}

void NavMeshWorld::StepCrowd(float dt) {
    dtCrowd& crowd = *m_Crowd;
    // Neighbours are kept by crowd index; the crowd's agents are one array.
    const dtCrowdAgent* const agents = crowd.getAgent(0);
    const dtQueryFilter* filter = &m_Filter;
    dtNavMeshQuery* query = m_Query.get();
    const std::size_t count = m_Stepping.size();
    if (count == 0) return;
    // Re-plan clocks; a corridor cut short of its target (a very long path) is planned on when its
    // end is near, now rather than over later steps as the crowd would.
    constexpr int kLookAhead = 10;
    constexpr float kReplanDelay = 1.0f;
    m_Replans.clear();
    for (std::size_t i = 0; i < count; ++i) {
        dtCrowdAgent* ag = m_Stepping[i];
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag->targetReplanTime += dt;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetReplanTime > kReplanDelay &&
            ag->corridor.getPathCount() < kLookAhead && ag->corridor.getLastPoly() != ag->targetRef)
            m_Replans.push_back(m_SteppingIndex[i]);
    }
    for (const int index : m_Replans) {
        const dtCrowdAgent* ag = &agents[index];
        glm::vec3 end;
        const glm::vec3 target = ToVec(ag->targetPos);
        SetAgentPath(index, target, end);
    }

    // The shortcut search over the mesh's topology: one agent a step, the one waiting longest.
    constexpr float kTopologyTime = 0.5f;
    dtCrowdAgent* longest = nullptr;
    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING || !Moves(ag)) continue;
        if (!(ag->params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
        ag->topologyOptTime += dt;
        if (ag->topologyOptTime >= kTopologyTime && (!longest || ag->topologyOptTime > longest->topologyOptTime))
            longest = ag;
    }
    if (longest) {
        longest->corridor.optimizePathTopology(query, filter);
        longest->topologyOptTime = 0;
    }

    BuildNeighbourGrid();
    for (std::size_t i = 0; i < count; ++i) {
        dtCrowdAgent* ag = m_Stepping[i];
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Wall segments only serve avoidance: an agent that does not avoid gets them when it
        // starts to, if it has walked on from where they were found.
        if (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) {
            const float updateThr = ag->params.collisionQueryRange * 0.25f;
            // (A boundary never found has its centre at infinity.)
            if (dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > dtSqr(updateThr))
                ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, ag->params.collisionQueryRange, query,
                                    filter);
        }
        FindNeighbours(i);
    }

    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING || !Moves(ag)) continue;
        // Detour's search finds up to three corners; the steering looks at two.
        if (m_Step == NavCrowdStep::Exact)
            ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                                    DT_CROWDAGENT_MAX_CORNERS, query, filter);
        else
            ag->ncorners = SteerCorners(ag, 2);
        // A shortcut when the corner after the next is in straight sight.
        if ((ag->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag->ncorners > 0) {
            const float* target = &ag->cornerVerts[dtMin(1, ag->ncorners - 1) * 3];
            ag->corridor.optimizePathVisibility(target, ag->params.pathOptimizationRange, query, filter);
        }
    }

    // Steering: towards the corners, slowing for the end, apart from neighbours.
    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState == DT_CROWDAGENT_TARGET_NONE) continue;
        float dvel[3] = {0, 0, 0};
        if (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            dtVcopy(dvel, ag->targetPos);
            ag->desiredSpeed = dtVlen(ag->targetPos);
        } else {
            if (ag->params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) SmoothSteerDirection(ag, dvel);
            else StraightSteerDirection(ag, dvel);
            const float slowDownRadius = ag->params.radius * 2;
            const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
            ag->desiredSpeed = ag->params.maxSpeed;
            dtVscale(dvel, dvel, ag->desiredSpeed * speedScale);
        }
        if (ag->params.updateFlags & DT_CROWD_SEPARATION) {
            const float separationDist = ag->params.collisionQueryRange;
            const float invSeparationDist = 1.0f / separationDist;
            const float separationWeight = ag->params.separationWeight;
            float w = 0;
            float disp[3] = {0, 0, 0};
            for (int j = 0; j < ag->nneis; ++j) {
                const dtCrowdAgent* nei = &agents[ag->neis[j].idx];
                float diff[3];
                dtVsub(diff, ag->npos, nei->npos);
                diff[1] = 0;
                const float distSqr = dtVlenSqr(diff);
                if (distSqr < 0.00001f) continue;
                if (distSqr > dtSqr(separationDist)) continue;
                const float dist = dtMathSqrtf(distSqr);
                const float weight = separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
                dtVmad(disp, disp, diff, weight / dist);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                dtVmad(dvel, dvel, disp, 1.0f / w);
                const float speedSqr = dtVlenSqr(dvel);
                const float desiredSqr = dtSqr(ag->desiredSpeed);
                if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
            }
        }
        dtVcopy(ag->dvel, dvel);
    }

    // Velocity planning: a safe velocity near the desired one, among neighbours and walls.
    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) {
            m_Avoidance->reset();
            for (int j = 0; j < ag->nneis; ++j) {
                const dtCrowdAgent* nei = &agents[ag->neis[j].idx];
                m_Avoidance->addCircle(nei->npos, nei->params.radius, nei->vel, nei->dvel);
            }
            for (int j = 0; j < ag->boundary.getSegmentCount(); ++j) {
                const float* seg = ag->boundary.getSegment(j);
                if (dtTriArea2D(ag->npos, seg, seg + 3) < 0.0f) continue;  // behind it
                m_Avoidance->addSegment(seg, seg + 3);
            }
            m_Avoidance->sampleVelocityAdaptive(ag->npos, ag->params.radius, ag->desiredSpeed, ag->vel, ag->dvel,
                                                ag->nvel, crowd.getObstacleAvoidanceParams(ag->params.obstacleAvoidanceType),
                                                nullptr);
        } else {
            dtVcopy(ag->nvel, ag->dvel);
        }
    }

    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state == DT_CROWDAGENT_STATE_WALKING) Integrate(ag, dt);
    }

    // Overlapping agents pushed apart, in four rounds.
    constexpr float kResolveFactor = 0.7f;
    for (int iter = 0; iter < 4; ++iter) {
        for (std::size_t i = 0; i < count; ++i) {
            dtCrowdAgent* ag = m_Stepping[i];
            if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            const int idx0 = m_SteppingIndex[i];
            dtVset(ag->disp, 0, 0, 0);
            float w = 0;
            for (int j = 0; j < ag->nneis; ++j) {
                const int idx1 = ag->neis[j].idx;
                const dtCrowdAgent* nei = &agents[idx1];
                float diff[3];
                dtVsub(diff, ag->npos, nei->npos);
                diff[1] = 0;
                float dist = dtVlenSqr(diff);
                if (dist > dtSqr(ag->params.radius + nei->params.radius)) continue;
                dist = dtMathSqrtf(dist);
                float pen = (ag->params.radius + nei->params.radius) - dist;
                if (dist < 0.0001f) {
                    // On top of each other: apart in diverging directions.
                    if (idx0 > idx1) dtVset(diff, -ag->dvel[2], 0, ag->dvel[0]);
                    else dtVset(diff, ag->dvel[2], 0, -ag->dvel[0]);
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * kResolveFactor;
                }
                dtVmad(ag->disp, ag->disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                const float iw = 1.0f / w;
                dtVscale(ag->disp, ag->disp, iw);
            }
        }
        for (dtCrowdAgent* ag : m_Stepping) {
            if (ag->state == DT_CROWDAGENT_STATE_WALKING) dtVadd(ag->npos, ag->npos, ag->disp);
        }
    }

    // Onto the mesh surface; an agent with no path keeps a corridor of the polygon it stands on.
    for (dtCrowdAgent* ag : m_Stepping) {
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // One that did not move is where the last surface move put it (Fast only: Detour moves it
        // again, to the same point).
        const float* at = ag->corridor.getPos();
        const bool unmoved = m_Step == NavCrowdStep::Fast && ag->npos[0] == at[0] && ag->npos[1] == at[1] &&
                             ag->npos[2] == at[2];
        if (!unmoved) MoveCorridorStart(ag);
        dtVcopy(ag->npos, ag->corridor.getPos());
        if (!Moves(ag)) {
            ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
            ag->partial = false;
        }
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
