#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/physics/Bounds.h"

namespace Engine {

class Mesh;

// One part of a merge: a mesh placed by a matrix.
struct MeshInstance {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1.0f};
};

// Triangles on the CPU: positions, optional normals, colours and texture coordinates (each either
// empty or one per vertex), and indices, three per triangle. A front face has
// (v1 - v0) x (v2 - v0) pointing out of it, so it winds clockwise seen from the front in our
// left-handed world. The renderer re-uploads a mesh whenever its Version() changes.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    const std::vector<glm::vec3>& Vertices() const { return m_Vertices; }
    const std::vector<glm::vec3>& Normals() const { return m_Normals; }
    const std::vector<glm::vec4>& Colors() const { return m_Colors; }
    const std::vector<glm::vec2>& UV() const { return m_UV; }
    const std::vector<std::uint32_t>& Triangles() const { return m_Triangles; }
    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int TriangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }

    // Setting vertices keeps the other streams only when their length still matches.
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetColors(std::vector<glm::vec4> colors);
    void SetUV(std::vector<glm::vec2> uv);
    // Refused (logged, mesh unchanged) when the count is not a multiple of 3 or an index is out of range.
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    void Clear();

    // Smooth normals: the area-weighted sum of the faces around each vertex.
    void RecalculateNormals();
    // A zero box at the origin for a mesh without vertices.
    void RecalculateBounds();
    const Bounds& GetBounds() const { return m_Bounds; }

    // A hint that the mesh changes often (the renderer streams it instead of keeping it static).
    void MarkDynamic() { m_Dynamic = true; }
    bool IsDynamic() const { return m_Dynamic; }
    std::uint64_t Version() const { return m_Version; }

    // One mesh of all parts, each carried by its matrix (normals by its inverse transpose).
    // A stream is kept when any part has it; parts without it get defaults (up, white, zero).
    static Mesh Merge(const std::vector<MeshInstance>& parts);

private:
    void Touch() { ++m_Version; }

    std::string m_Name;
    std::vector<glm::vec3> m_Vertices;
    std::vector<glm::vec3> m_Normals;
    std::vector<glm::vec4> m_Colors;
    std::vector<glm::vec2> m_UV;
    std::vector<std::uint32_t> m_Triangles;
    Bounds m_Bounds;
    bool m_Dynamic = false;
    std::uint64_t m_Version = 1;
};

}  // namespace Engine
