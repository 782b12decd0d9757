#pragma once
#include <vector>

#include <glm/vec3.hpp>

namespace Engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the requested end
    PathPartial,   // the end is unreachable: the path stops at the closest reachable point
    PathInvalid,   // no path: an end is off the mesh, or there is no mesh
};

// A path as a list of corners: the first at the start, the last at the (reachable) end, both on the
// mesh. Filled by NavMeshSystem::CalculatePath or NavMeshAgent::CalculatePath.
class NavMeshPath {
public:
    const std::vector<glm::vec3>& Corners() const { return m_Corners; }
    NavMeshPathStatus Status() const { return m_Status; }
    // Sum of the corner-to-corner distances.
    float Length() const;
    void ClearCorners() {
        m_Corners.clear();
        m_Status = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshSystem;
    std::vector<glm::vec3> m_Corners;
    NavMeshPathStatus m_Status = NavMeshPathStatus::PathInvalid;
};

}  // namespace Engine
