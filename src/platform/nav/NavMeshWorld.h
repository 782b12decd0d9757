#pragma once
// Internal to the nav folder: the only header that brings Detour types in. Never include it from
// another layer (lc_recast is linked privately, so it would not build there anyway).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/vec3.hpp>

#include "platform/nav/NavMeshBakeSettings.h"
#include "platform/nav/NavCrowdStep.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {

// Agents sorted into square cells (a counting sort, rebuilt for each use), for range queries.
class AgentGrid {
public:
    struct Item {
        float x = 0, y = 0, z = 0, height = 0;
        int index = 0;  // the caller's
    };
    // Cells about half `range` across (coarser only over a huge area). Keeps its storage.
    void Build(const std::vector<Item>& items, float range);
    // Room for the largest build of up to `maxItems` items, so no step takes from the heap.
    void Reserve(std::size_t maxItems);
    // Calls fn(item) for every item whose cell lies within `range` of (x, z): a superset of those in
    // range, row by row, each cell's items in the order given to Build.
    template <class Fn>
    void ForEachNear(float x, float z, float range, Fn&& fn) const {
        if (m_Items.empty()) return;
        const int x0 = CellOf(x - range, m_X, m_W), x1 = CellOf(x + range, m_X, m_W);
        const int z0 = CellOf(z - range, m_Z, m_H), z1 = CellOf(z + range, m_Z, m_H);
        for (int row = z0; row <= z1; ++row) {
            // The cells of a row are consecutive, and so are their items.
            const auto first = static_cast<std::size_t>(row * m_W);
            const int end = m_Start[first + static_cast<std::size_t>(x1) + 1];
            for (int k = m_Start[first + static_cast<std::size_t>(x0)]; k < end; ++k) fn(m_Items[static_cast<std::size_t>(k)]);
        }
    }

private:
    // At most this many cells for n items: Build coarsens its cells until they fit.
    static std::size_t CellLimit(std::size_t n) { return 8 * n + 4096; }
    // Clamped to the grid (a position that is not a number goes to the first cell).
    int CellOf(float v, float origin, int size) const {
        const float c = (v - origin) / m_Cell;
        if (!(c >= 0)) return 0;
        if (!(c < static_cast<float>(size))) return size - 1;
        return static_cast<int>(c);
    }
    std::vector<int> m_Start;  // per cell, its first item; one more at the end
    std::vector<int> m_ItemCell;
    std::vector<Item> m_Items;  // in cell order
    float m_Cell = 1, m_X = 0, m_Z = 0;
    int m_W = 1, m_H = 1;
};

// A baked mesh with its query object and crowd. Plain Detour indices here; NavMeshSystem wraps
// them in generation-checked handles.
class NavMeshWorld {
public:
    // Polygons found from one position to another: the first is where the search started.
    struct PolyPath {
        std::vector<dtPolyRef> polys;
        glm::vec3 start{0};
        glm::vec3 end{0};  // on the mesh; clamped into the last polygon when partial
        dtPolyRef endRef = 0;  // the polygon of the requested end
        NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    };

    NavMeshWorld() = default;
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // Empty on success, else the reason.
    std::string Init(NavMeshBuilder::Output& baked, const NavMeshBakeSettings& settings);

    const NavMeshBakeSettings& Settings() const { return m_Settings; }
    const dtQueryFilter& Filter() const { return m_Filter; }
    dtNavMeshQuery& Query() const { return *m_Query; }
    dtCrowd& Crowd() const { return *m_Crowd; }
    int PolygonCount() const { return m_Polygons; }
    int TileCount() const { return m_Tiles; }

    // The nearest walkable point within the snap distance; false when there is none.
    bool FindNearest(const glm::vec3& point, dtPolyRef& ref, glm::vec3& nearest) const;
    bool FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& nearest) const;
    // A polygon path from a known start polygon; fills status (invalid when `to` is off the mesh).
    void FindPolyPath(dtPolyRef startRef, const glm::vec3& start, const glm::vec3& to, PolyPath& out) const;
    // A path to plan into for one query at a time; it keeps its buffer between queries.
    PolyPath& QueryPath() { return m_QueryPath; }
    // Corners of a polygon path, from `start` to its end.
    void StraightPath(const PolyPath& path, std::vector<glm::vec3>& corners, bool& truncated) const;
    // The walking distance from the agent along its corridor to the corridor's end.
    float CorridorDistance(int index) const;
    // The walking distance from the crowd's last steering corner of this agent (as the last update
    // found them) to the corridor's end; negative when that corner is no longer on the corridor.
    float CornerTailDistance(int index) const;

    // The avoidance sampling an agent uses: coarse while it has one neighbour, finer with more.
    static constexpr unsigned char kAvoidSparse = 0;
    static constexpr unsigned char kAvoidCrowded = 1;
    // Crowd parameters for an agent; the radius is clamped to what the crowd accepts. An agent that
    // does not `collide` neither avoids nor is held off by other agents (they still keep off it).
    dtCrowdAgentParams MakeParams(float radius, float height, float speed, float acceleration, bool avoidance,
                                  bool collide = true, unsigned char avoidanceType = kAvoidCrowded) const;
    // The live agent at a crowd index, else null. Inline: asked for several times per agent a frame.
    dtCrowdAgent* Agent(int index) const {
        if (index < 0 || index >= m_AgentCount) return nullptr;
        dtCrowdAgent* ag = m_AgentBase + index;
        return ag->active ? ag : nullptr;
    }
    int AddAgent(const glm::vec3& position, const dtCrowdAgentParams& params);
    void RemoveAgent(int index);
    // Puts an agent at a point on the mesh with no velocity and no move target.
    void PlaceAgent(int index, dtPolyRef ref, const glm::vec3& position);
    // Gives the agent a path computed now (the crowd would plan it over later updates).
    NavMeshPathStatus SetAgentPath(int index, const glm::vec3& destination, glm::vec3& end);
    // Moves the end of the agent's corridor to `destination` along the mesh surface (Detour's
    // moveTargetPosition), without planning: true, with the new end, when the destination is in
    // straight reach of the old end over the mesh; false, leaving the corridor to be planned anew,
    // when a wall is in the way, the destination is off the mesh or the corridor was cut short.
    bool MoveAgentTarget(int index, const glm::vec3& destination, glm::vec3& end);
    void StopAgent(int index);
    // Slides the agent along the mesh surface towards a point (blocked by walls).
    void MoveAgentAlongSurface(int index, const glm::vec3& position);

    // Steps the crowd `steps` times by `step` seconds. Agents that stand still (no move target, no
    // velocity, unmoved by the last update) out of every moving agent's sight are left out of the
    // steps: the crowd would not move them, and nobody would see them (see the .cpp).
    void UpdateCrowd(float step, int steps);
    // How many agents the last UpdateCrowd left out (for benches and tests).
    int ParkedCount() const { return static_cast<int>(m_Parked.size()); }
    void SetParking(bool on) { m_Parking = on; }
    void SetStep(NavCrowdStep step) { m_Step = step; }

private:
    struct Free {
        void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
        void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
        void operator()(dtObstacleAvoidanceQuery* p) const { dtFreeObstacleAvoidanceQuery(p); }
    };
    // Destroyed in reverse: crowd and query before the mesh they read.
    std::unique_ptr<dtNavMesh, Free> m_Mesh;
    dtCrowdAgent* m_AgentBase = nullptr;  // the crowd's agents, one array of m_AgentCount
    int m_AgentCount = 0;
    std::unique_ptr<dtNavMeshQuery, Free> m_Query;
    std::unique_ptr<dtCrowd, Free> m_Crowd;
    std::unique_ptr<dtObstacleAvoidanceQuery, Free> m_Avoidance;
    dtQueryFilter m_Filter;
    NavMeshBakeSettings m_Settings;
    float m_Extents[3] = {1, 1, 1};
    int m_Polygons = 0;
    int m_Tiles = 0;
    // Per crowd slot: where the last update left the agent, and whether it stood still through it.
    struct Rest {
        float pos[3] = {0, 0, 0};
        bool still = false;
    };
    void Unsettle(int index);
    std::vector<Rest> m_Rest;
    // An agent as UpdateCrowd sorts them: moving, standing in the crowd, or left out.
    struct Near {
        int index = 0;
        float x = 0, y = 0, z = 0;
        float radius = 0, range = 0, height = 0;
        unsigned char kind = 0;
        bool skipsShortcut = false;  // not looking for a shortcut in this update
    };
    std::vector<int> m_Members;  // crowd indices of the agents added, in order
    std::vector<Near> m_Active;  // UpdateCrowd's scratch lists, kept for their storage
    std::vector<int> m_Parked;
    bool m_Parking = true;
    NavCrowdStep m_Step = NavCrowdStep::Fast;
    // One crowd step over the agents in m_Stepping (see the .cpp).
    void StepCrowd(float dt);
    void BuildNeighbourGrid();
    void FindNeighbours(std::size_t self);
    int SteerCorners(dtCrowdAgent* ag, int maxCorners) const;
    // The mesh surface's height under a point of a polygon (the point's own when it is off it).
    float SurfaceHeight(dtPolyRef ref, const float* pos) const { return SurfaceHeight(ref, pos, pos[1]); }
    float SurfaceHeight(dtPolyRef ref, const float* pos, float otherwise) const;
    // Whether a point lies inside a polygon seen from above, tested as Detour's move along the
    // surface tests its start polygon. False for a reference that is not valid.
    bool InsidePolygon(dtPolyRef ref, const float* pos) const;
    // The corridor's start moved to the agent's new position along the surface (movePosition).
    void MoveCorridorStart(dtCrowdAgent* ag) const;
    std::vector<std::vector<float>> m_FlatHeight;  // per tile and polygon: its height when level, else NaN
    bool PortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& toType) const;
    mutable std::vector<float> m_Portals;
    mutable dtPolyRef m_LastPortalTo = 0;
    mutable const dtMeshTile* m_LastPortalTile = nullptr;
    mutable const dtPoly* m_LastPortalPoly = nullptr;  // SteerCorners' portals, left and right, per corridor polygon
    std::vector<dtCrowdAgent*> m_Stepping;  // the agents a step moves, by crowd index
    std::vector<int> m_SteppingIndex;
    std::vector<int> m_Replans;
    // The agents of a step, for the neighbour search; and all of them before the steps, for parking.
    std::vector<AgentGrid::Item> m_GridItems;
    AgentGrid m_Grid;
    AgentGrid m_ParkGrid;
    std::uint32_t m_StepTurn = 0;  // whose turn it is to look for shortcuts
    PolyPath m_ScratchPath;  // reused by SetAgentPath
    std::unique_ptr<dtPolyRef[]> m_PathBuffer;  // FindPolyPath's search result
    PolyPath m_QueryPath;
};

}  // namespace Engine
