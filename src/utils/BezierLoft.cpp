/*
 * Builds a mesh by placing a 2D cross-section at successive curve placements and stitching each
 * ring to the one before. Awake and Update go through Build, which passes the result of
 * GenerateMesh to the mesh filter. GenerateMesh takes its outline from Shape and refills one mesh
 * object, so holders of that mesh see each new build.
 */
#include "utils/BezierLoft.h"

#include <algorithm>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "characters/PolyPath.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "utils/Bezier.h"

namespace Quillon {
namespace {

glm::vec2 Rotate90(const glm::vec2& d) { return {-d.y, d.x}; }

// Near-zero vectors become zero instead of being divided by their length, so coincident profile
// points add nothing to a normal.
glm::vec2 SafeNormalize(const glm::vec2& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec2(0);
}

}  // namespace

void BezierLoft::Awake() { Build(); }

void BezierLoft::Update() {
    if (autoUpdate) Build();
}

void BezierLoft::Build() {
    std::shared_ptr<Engine::Mesh> built = GenerateMesh();
    if (auto* filter = GetComponent<Engine::MeshFilter>()) filter->mesh = built;
}

std::vector<glm::vec2> BezierLoft::Shape() const {
    if (!duplicationClose) return profile;
    const std::size_t count = profile.size();
    std::vector<glm::vec2> shape(profile);
    shape.resize(count * 2);
    for (std::size_t j = 0; j < count; ++j) {
        glm::vec2 normal(0);
        if (j + 1 < count) normal += Rotate90(SafeNormalize(profile[j + 1] - profile[j]));
        if (j > 0) normal += Rotate90(SafeNormalize(profile[j] - profile[j - 1]));
        // The offset skin is stored backwards so the outline turns round at the profile's end:
        // with 3 points, slots 3, 4 and 5 hold the offsets of points 2, 1 and 0. End points have
        // one neighbouring edge, inner points average two.
        shape[2 * count - 1 - j] = profile[j] + SafeNormalize(normal) * thickness;
    }
    return shape;
}

std::shared_ptr<Engine::Mesh> BezierLoft::GenerateMesh() {
    if (profilePath) {
        profile.clear();
        for (const PolyPath::Point& p : profilePath->points) profile.emplace_back(p.position.x, p.position.y);
    }
    if (profile.size() <= 1) return mesh;
    if (!bezier) bezier = GetComponent<Bezier>();

    const std::vector<glm::vec2> shape = Shape();
    const int L = static_cast<int>(shape.size());
    const int W = L + 1;  // a ring repeats its first point to carry the seam's texture coordinate
    const int rings = std::max(subCount, 1);
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;

    if (bezier) {
        const int segments = bezier->SegmentCount();
        // The last segment also gets the ring at t = 1, so that the loft reaches the curve's end
        // (on a looped curve that ring meets the first one).
        const int lastSegment = segments - 1;
        int ringIndex = 0;
        for (int i = 0; i < segments; ++i) {
            // Earlier segments stop short of t = 1 because the next segment's first ring lies at
            // that shared point.
            const int ringsHere = i == lastSegment ? rings + 1 : rings;
            for (int r = 0; r < ringsHere; ++r) {
                glm::mat4 placement;
                if (!bezier->LocalEvaluate(i, static_cast<float>(r) / static_cast<float>(rings), placement)) continue;
                // With 2 segments of 20 rings, v runs from 0 to 40 / 40 = 1 along the whole curve.
                const float v = static_cast<float>(i * rings + r) / static_cast<float>(rings * segments);
                for (int k = 0; k <= L; ++k) {
                    const glm::vec2& s = shape[static_cast<std::size_t>(k % L)];
                    vertices.emplace_back(placement * glm::vec4(s.x, s.y, 0.0f, 1.0f));
                    uv.emplace_back(static_cast<float>(k) / static_cast<float>(L), v);
                }
                if (ringIndex > 0) {
                    // This is the last quad index, not a count: an outline of 4 points gives 3
                    // quads when open and 4 when closed, the fourth ending on the repeated column.
                    const int quads = L - 2 + (close ? 1 : 0);
                    for (int q = 0; q <= quads; ++q) {
                        const auto vtx = static_cast<std::uint32_t>(ringIndex * W + q);
                        const auto w = static_cast<std::uint32_t>(W);
                        // Subtracting w reaches the same column in the previous ring, and both
                        // triangles share the diagonal from vtx to vtx - w + 1.
                        triangles.insert(triangles.end(), {vtx, vtx - w, vtx - w + 1, vtx, vtx - w + 1, vtx + 1});
                    }
                }
                ++ringIndex;
            }
        }
    }

    if (!mesh) {
        mesh = std::make_shared<Engine::Mesh>("BezierLoft");
        mesh->MarkDynamic();
    }
    mesh->Clear();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    // Normals and bounds are derived from the data just set, so they come after it.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Quillon
