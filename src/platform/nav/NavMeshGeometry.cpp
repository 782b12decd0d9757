/*
 * Collects world-space triangles into vertex, index and walkable arrays that grow in step, and
 * derives carving footprints from obstacle boxes. A lone triangle is turned to face up, while a
 * box is turned face by face to point away from its middle. Input with a NaN or infinite
 * coordinate is dropped whole before anything is stored, so the arrays stay consistent.
 */
#include "platform/nav/NavMeshGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Positive when o, a, b turn left, zero when they lie on one line: (0,0), (1,0), (0,1) gives 1.
float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; collinear points are dropped.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Needs the sort above, which makes equal points adjacent; an upright box stacks its eight
    // corners on four XZ points.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<glm::vec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const auto& p : points) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The way back starts at the second-to-last point, as the last is on the hull already; `lower`
    // keeps it from being popped.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const auto& p = points[i];
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The way back ends on the first point again, so that copy is cut. Points on one line leave
    // just their two ends.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

int NavMeshGeometry::AddVertex(const glm::vec3& v) {
    m_Vertices.push_back(v.x);
    m_Vertices.push_back(v.y);
    m_Vertices.push_back(v.z);
    return static_cast<int>(m_Vertices.size() / 3 - 1);
}

void NavMeshGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool walkable) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    // Recast reads the floor side from the winding: (b - a) x (c - a) must point up.
    const glm::vec3 n = glm::cross(b - a, c - a);
    // a=(0,0,0), b=(1,0,0), c=(0,0,1) gives n.y = -1, so b and c swap. A vertical triangle (n.y =
    // 0) keeps its order.
    const bool flip = n.y < 0;
    const int ia = AddVertex(a);
    const int ib = AddVertex(flip ? c : b);
    const int ic = AddVertex(flip ? b : c);
    m_Triangles.insert(m_Triangles.end(), {ia, ib, ic});
    m_Walkable.push_back(walkable);
}

void NavMeshGeometry::AddBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size,
                             bool walkable) {
    // A negative size gives the same box as its positive twin: -2 becomes a half of 1.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    if (!Finite(center) || !Finite(half)) return;
    std::array<glm::vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
        c[i] = glm::vec3(localToWorld * glm::vec4(local, 1.0f));
        if (!Finite(c[i])) return;
    }
    glm::vec3 mid(0);
    for (const auto& p : c) mid += p * 0.125f;

    // Faces by corner index (bit 0: +x, bit 1: +y, bit 2: +z); each is wound outwards below.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Faces share the eight corners, so their indices are offset by the vertices stored before
    // this box.
    const int base = static_cast<int>(m_Vertices.size() / 3);
    for (const auto& p : c) AddVertex(p);
    for (const auto& f : kFaces) {
        glm::vec3 faceMid(0);
        for (int i : f) faceMid += c[i] * 0.25f;
        const glm::vec3 n = glm::cross(c[f[1]] - c[f[0]], c[f[2]] - c[f[0]]);
        // A mirroring transform turns the winding inside out; put it right.
        const bool flip = glm::dot(n, faceMid - mid) < 0;
        const int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        if (!flip) {
            m_Triangles.insert(m_Triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        } else {
            m_Triangles.insert(m_Triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
        }
        // One flag for each of the face's two triangles; TriangleCount() counts these flags.
        m_Walkable.push_back(walkable);
        m_Walkable.push_back(walkable);
    }
    if (!walkable) {
        Obstacle o;
        std::vector<glm::vec2> xz;
        o.minY = c[0].y;
        o.maxY = c[0].y;
        for (const auto& p : c) {
            xz.emplace_back(p.x, p.z);
            o.minY = std::min(o.minY, p.y);
            o.maxY = std::max(o.maxY, p.y);
        }
        o.footprint = ConvexHull(std::move(xz));
        // A box seen edge-on from above has no area to carve, but its triangles stay in as
        // non-walkable.
        if (o.footprint.size() >= 3) m_Obstacles.push_back(std::move(o));
    }
}

int NavMeshGeometry::WalkableTriangleCount() const {
    return static_cast<int>(std::count(m_Walkable.begin(), m_Walkable.end(), true));
}

}  // namespace Engine
