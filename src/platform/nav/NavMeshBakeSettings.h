#pragma once

namespace Engine {

// What the bake keeps walkable, and how finely. Agent sizes are in metres and shape the mesh itself:
// every agent walks on a floor eroded by agentRadius, whatever its own radius.
struct NavMeshBakeSettings {
    float agentRadius = 0.4f;    // walkable area keeps this far from walls and obstacles
    float agentHeight = 2.0f;    // lower clearance than this is not walkable
    float agentMaxClimb = 0.4f;  // highest step walked up or down
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.2f;       // horizontal voxel size; finer costs bake time (about cellSize^-2)
    float cellHeight = 0.1f;     // vertical voxel size; surfaces at multiples of it come out exact
    int tileSize = 0;            // cells per tile side; 0: one tile up to 512 cells a side, 256 beyond
    float minRegionArea = 1.0f;  // m²: smaller isolated patches are dropped
    float mergeRegionArea = 8.0f;   // m²: smaller regions are merged into neighbours
    float edgeMaxLength = 12.0f;    // m: longer border edges are split
    float edgeMaxError = 1.3f;      // cells: how far a simplified border may stray
    float detailSampleDistance = 6.0f;  // cells between height samples
    float detailSampleMaxError = 1.0f;  // cell heights
    // Points given to queries and agents snap onto the mesh within this horizontal distance, and
    // within half the agent height vertically.
    float snapDistance = 1.5f;
    int maxAgents = 256;          // crowd capacity
    float maxAgentRadius = 2.0f;  // largest agent radius the crowd accepts
};

}  // namespace Engine
