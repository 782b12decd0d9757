/*
 * Stores a line's points and gives them, and the box around them, in world space for either
 * setting of useWorldSpace.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/BoundsUtils.h"

namespace Engine {

// Growing keeps the existing points, and shrinking drops those at the end.
void LineRenderer::SetPositionCount(int count) { m_Positions.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0)); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= PositionCount()) return;
    m_Positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0);
    return m_Positions[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return m_Positions;
    std::vector<glm::vec3> out;
    out.reserve(m_Positions.size());
    const glm::mat4& m = transform().LocalToWorldMatrix();
    for (const glm::vec3& p : m_Positions) out.push_back(glm::vec3(m * glm::vec4(p, 1)));
    return out;
}

Bounds LineRenderer::WorldBounds() const {
    if (m_Positions.empty()) return Bounds{};
    Bounds b = BoundsOfPoints(WorldPositions());
    b.extents += glm::vec3(std::max({startWidth, endWidth, 0.0f}) * 0.5f);
    return b;
}

}  // namespace Engine
