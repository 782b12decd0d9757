/*
 * Holds a mesh's vertex and triangle arrays and keeps them consistent: normals, colours and
 * texture coordinates are each either empty or one per vertex, and every triangle index points at
 * an existing vertex. Vertices therefore go in first, as the other setters check against them and
 * refuse data that does not fit. A setter that accepts its data ends in Touch. Merge builds a new
 * mesh through the same setters.
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Log.h"
#include "platform/render/BoundsUtils.h"

namespace Engine {

// Arrays that still match the new count are kept, so moving vertices does not lose colours or
// triangles. Normals are kept as they were, so call RecalculateNormals if the shape changed.
void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    m_Vertices = std::move(vertices);
    const std::size_t n = m_Vertices.size();
    if (m_Normals.size() != n) m_Normals.clear();
    if (m_Colors.size() != n) m_Colors.clear();
    if (m_UV.size() != n) m_UV.clear();
    // One index out of range drops the whole list: going from 4 vertices to 3 clears every
    // triangle if any of them uses index 3.
    for (std::uint32_t index : m_Triangles) {
        if (index >= n) {
            m_Triangles.clear();
            break;
        }
    }
    RecalculateBounds();
    Touch();
}

// An empty array removes the normals. A wrong count is logged and leaves the old ones in place;
// SetColors and SetUV work the same way.
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!normals.empty() && normals.size() != m_Vertices.size()) {
        Log::Error("Mesh '{}': {} normals for {} vertices; give one normal per vertex", m_Name, normals.size(),
                   m_Vertices.size());
        return;
    }
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
    if (!colors.empty() && colors.size() != m_Vertices.size()) {
        Log::Error("Mesh '{}': {} colours for {} vertices; give one colour per vertex", m_Name, colors.size(),
                   m_Vertices.size());
        return;
    }
    m_Colors = std::move(colors);
    Touch();
}

void Mesh::SetUV(std::vector<glm::vec2> uv) {
    if (!uv.empty() && uv.size() != m_Vertices.size()) {
        Log::Error("Mesh '{}': {} texture coordinates for {} vertices; give one per vertex", m_Name, uv.size(),
                   m_Vertices.size());
        return;
    }
    m_UV = std::move(uv);
    Touch();
}

// Checks everything before storing, so on false the previous triangles are still there.
bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} indices is not a whole number of triangles; give three per triangle", m_Name,
                   triangles.size());
        return false;
    }
    for (std::uint32_t index : triangles) {
        if (index >= m_Vertices.size()) {
            Log::Error("Mesh '{}': index {} is past the {} vertices; set the vertices first", m_Name, index,
                       m_Vertices.size());
            return false;
        }
    }
    m_Triangles = std::move(triangles);
    Touch();
    return true;
}

// Empties the geometry but keeps the name.
void Mesh::Clear() {
    m_Vertices.clear();
    m_Normals.clear();
    m_Colors.clear();
    m_UV.clear();
    m_Triangles.clear();
    m_Bounds = Bounds{};
    Touch();
}

// Adds each face's normal to its three corners, then normalises the sums. Faces are smoothed
// together only where they share an index; give a hard edge separate vertices at the same
// position.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(m_Vertices.size(), glm::vec3(0));
    for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3) {
        const std::uint32_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        // Not normalised: larger faces weigh more.
        const glm::vec3 n = glm::cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex with no triangles, or only degenerate ones, has a sum near zero. It gets an
        // upward normal instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    m_Normals = std::move(normals);
    Touch();
}

void Mesh::RecalculateBounds() {
    m_Bounds = BoundsOfPoints(m_Vertices);
}

// Bakes each part's transform into its vertices and joins all parts into one mesh. Entries without
// a mesh are skipped. The first pass finds which optional arrays any part has, since these must
// then be filled for every part to keep one entry per vertex.
Mesh Mesh::Merge(const std::vector<MeshInstance>& parts) {
    bool anyNormals = false, anyColors = false, anyUV = false;
    std::size_t vertexTotal = 0, indexTotal = 0;
    for (const MeshInstance& part : parts) {
        if (!part.mesh) continue;
        anyNormals |= !part.mesh->m_Normals.empty();
        anyColors |= !part.mesh->m_Colors.empty();
        anyUV |= !part.mesh->m_UV.empty();
        vertexTotal += part.mesh->m_Vertices.size();
        indexTotal += part.mesh->m_Triangles.size();
    }
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(vertexTotal);
    triangles.reserve(indexTotal);
    for (const MeshInstance& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        // Shifts a part's indices past the vertices already added: after a part with 4 vertices,
        // index 2 of the next one becomes 6.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // With a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is
        // normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A mirroring matrix turns the faces inside out; swap the winding back.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        for (const glm::vec3& v : m.m_Vertices) vertices.push_back(glm::vec3(part.transform * glm::vec4(v, 1)));
        if (anyNormals) {
            if (m.m_Normals.empty()) {
                // A part without normals gets its own up direction, turned by its transform.
                normals.insert(normals.end(), m.m_Vertices.size(), glm::normalize(normalMatrix * glm::vec3(0, 1, 0)));
            } else {
                for (const glm::vec3& n : m.m_Normals) {
                    const glm::vec3 t = normalMatrix * n;
                    const float len = glm::length(t);
                    normals.push_back(len > 1e-12f ? t / len : glm::vec3(0, 1, 0));
                }
            }
        }
        if (anyColors) {
            // White leaves a part without colours unchanged where vertex colours are multiplied
            // in.
            if (m.m_Colors.empty()) colors.insert(colors.end(), m.m_Vertices.size(), glm::vec4(1));
            else colors.insert(colors.end(), m.m_Colors.begin(), m.m_Colors.end());
        }
        if (anyUV) {
            if (m.m_UV.empty()) uv.insert(uv.end(), m.m_Vertices.size(), glm::vec2(0));
            else uv.insert(uv.end(), m.m_UV.begin(), m.m_UV.end());
        }
        // A mirrored triangle 0, 1, 2 is written as 0, 2, 1, so it still faces outwards.
        for (std::size_t t = 0; t + 2 < m.m_Triangles.size(); t += 3) {
            triangles.push_back(base + m.m_Triangles[t]);
            triangles.push_back(base + m.m_Triangles[t + (mirrored ? 2 : 1)]);
            triangles.push_back(base + m.m_Triangles[t + (mirrored ? 1 : 2)]);
        }
    }
    Mesh out("Merged");
    // Must come before the other setters, which compare their counts and indices with the
    // vertices.
    out.SetVertices(std::move(vertices));
    if (anyNormals) out.SetNormals(std::move(normals));
    if (anyColors) out.SetColors(std::move(colors));
    if (anyUV) out.SetUV(std::move(uv));
    out.SetTriangles(std::move(triangles));
    return out;
}

}  // namespace Engine
