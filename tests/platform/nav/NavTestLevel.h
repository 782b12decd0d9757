#pragma once
// Small levels shared by the navigation tests.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavWalkableBox.h"

namespace NavTest {

constexpr double kFrame = 1.0 / 60.0;

// The wall of the standard level: along z = 0 from x = -10 to x = 6, leaving a 4 m gap at +x.
constexpr float kWallMinX = -10.0f;
constexpr float kWallMaxX = 6.0f;
constexpr float kWallHalfThickness = 0.2f;

inline Engine::NavWalkableBox& AddFloor(Engine::Scene& scene, const glm::vec3& topCenter, const glm::vec3& size,
                                        const std::string& name = "Floor") {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(topCenter - glm::vec3(0, size.y * 0.5f, 0));
    auto& box = go.AddComponent<Engine::NavWalkableBox>();
    box.size = size;
    return box;
}

inline Engine::NavObstacleBox& AddObstacle(Engine::Scene& scene, const glm::vec3& center, const glm::vec3& size,
                                           const std::string& name = "Wall") {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(center);
    auto& box = go.AddComponent<Engine::NavObstacleBox>();
    box.size = size;
    return box;
}

// A 20 x 20 m floor with its top at y = 0, split by the standard wall.
inline void BuildFloorWithWall(Engine::Scene& scene) {
    AddFloor(scene, {0, 0, 0}, {20, 0.5f, 20});
    AddObstacle(scene, {(kWallMinX + kWallMaxX) * 0.5f, 1.5f, 0},
                {kWallMaxX - kWallMinX, 3.0f, kWallHalfThickness * 2});
}

// Whether the segment a-b (on the XZ plane) passes through the wall footprint grown by `margin`.
inline bool CrossesWall(const glm::vec3& a, const glm::vec3& b, float margin) {
    const glm::vec2 lo(kWallMinX - margin, -kWallHalfThickness - margin);
    const glm::vec2 hi(kWallMaxX + margin, kWallHalfThickness + margin);
    const glm::vec2 p(a.x, a.z), d(b.x - a.x, b.z - a.z);
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (p[axis] < lo[axis] || p[axis] > hi[axis]) return false;
            continue;
        }
        float ta = (lo[axis] - p[axis]) / d[axis], tb = (hi[axis] - p[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

inline bool InsideWall(const glm::vec3& p, float margin) { return CrossesWall(p, p, margin); }

inline Engine::NavMeshAgent& AddAgent(Engine::Scene& scene, const glm::vec3& position,
                                      const std::string& name = "Agent") {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    return go.AddComponent<Engine::NavMeshAgent>();
}

// Steps frames until `done` holds (checked after each frame); returns the frames run, or -1.
inline int StepUntil(Engine::Scene& scene, const std::function<bool()>& done, int maxFrames,
                     const std::function<void()>& eachFrame = {}) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
        scene.Step(kFrame);
        if (eachFrame) eachFrame();
        if (done()) return frame;
    }
    return -1;
}

inline float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace NavTest
