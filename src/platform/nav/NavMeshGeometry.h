#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// World-space input of a bake: triangles (those of walkable sources may become floor, depending on
// their slope) and obstacle volumes, whose footprint is carved out of any floor beneath them.
class NavMeshGeometry {
public:
    struct Obstacle {
        std::vector<glm::vec2> footprint;  // convex, on the XZ plane
        float minY = 0;
        float maxY = 0;
    };

    // A box `size` around `center` in the local space of `localToWorld`. A walkable box may have
    // floor on its top; an obstacle box is solid and carves its footprint.
    void AddBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size, bool walkable);
    // One triangle; its winding does not matter.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool walkable);

    const std::vector<float>& Vertices() const { return m_Vertices; }
    const std::vector<int>& Triangles() const { return m_Triangles; }
    const std::vector<bool>& WalkableTriangles() const { return m_Walkable; }
    const std::vector<Obstacle>& Obstacles() const { return m_Obstacles; }
    int TriangleCount() const { return static_cast<int>(m_Walkable.size()); }
    int WalkableTriangleCount() const;

private:
    int AddVertex(const glm::vec3& v);

    std::vector<float> m_Vertices;  // x, y, z
    std::vector<int> m_Triangles;   // three vertex indices each, wound so the normal points outwards/up
    std::vector<bool> m_Walkable;
    std::vector<Obstacle> m_Obstacles;
};

}  // namespace Engine
