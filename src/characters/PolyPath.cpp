/*
 * Takes a path's local points into world space and turns them into the coloured segments drawn in
 * the scene view.
 */
#include "characters/PolyPath.h"

#include "platform/core/Transform.h"

std::vector<glm::vec3> PolyPath::GetWorldPosition() const {
    std::vector<glm::vec3> world;
    world.reserve(points.size());
    const Engine::Transform& t = transform();
    for (const Point& p : points) world.push_back(t.TransformPoint(p.position));
    return world;
}

std::vector<PolyPath::GizmoLine> PolyPath::GizmoLines() const {
    const std::vector<glm::vec3> world = GetWorldPosition();
    std::vector<GizmoLine> lines;
    // Comparing i + 1 with the size, not i with size() - 1, keeps an empty list from wrapping
    // around; four points give three lines here.
    for (std::size_t i = 0; i + 1 < world.size(); ++i) lines.push_back({world[i], world[i + 1], kLineColor});
    if (world.size() >= 3) lines.push_back({world.back(), world.front(), kClosingLineColor});
    return lines;
}
