#pragma once

namespace Engine {

// What the last frame cost the renderer.
struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame, shadow pass and 2D included
    int shadowDrawCalls = 0;
    int instances = 0;        // shapes and meshes drawn in the main pass
    int culled = 0;           // shapes and meshes outside the view
    int triangles = 0;        // main pass
    int lineRenderers = 0;
    int particles = 0;
    int quads2D = 0;
    double cpuMilliseconds = 0;  // building and submitting the frame, without waiting for the GPU
};

}  // namespace Engine
