/*
 * Measures a path in 3D, so climbs count; fewer than two corners give 0.
 */
#include "platform/nav/NavMeshPath.h"

#include <glm/geometric.hpp>

namespace Engine {

float NavMeshPath::Length() const {
    float length = 0;
    for (std::size_t i = 1; i < m_Corners.size(); ++i) length += glm::distance(m_Corners[i - 1], m_Corners[i]);
    return length;
}

}  // namespace Engine
