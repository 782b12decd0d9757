/*
 * Generates the primitive shapes as vertex streams without a fixed size and turns them into
 * meshes. A Builder collects vertices and triangles, and its Finish settles the winding, so the
 * shape functions may list triangles in either direction. The first call of Template builds and
 * keeps the templates of all shapes and detail levels. Build gets the core and radius from Params,
 * lets TemplateFor choose the template by the clamped radius, and places each vertex from its
 * corner and offset.
 */
#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The four vertex streams grow in step through Add, so one index addresses the same vertex in all
// of them. Finish moves the template out, so a Builder serves for one shape.
struct Builder {
    ShapeTemplate t;

    std::uint32_t Add(const glm::vec3& corner, const glm::vec3& offset, const glm::vec3& normal, const glm::vec2& uv) {
        t.corners.push_back(corner);
        t.offsets.push_back(offset);
        t.normals.push_back(normal);
        t.uv.push_back(uv);
        return static_cast<std::uint32_t>(t.corners.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        t.indices.insert(t.indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Winds every triangle so that its face normal agrees with its vertex normals, measured on a
    // reference size at which no face of any template is degenerate.
    ShapeTemplate Finish() {
        // Both numbers must be above zero: with no radius the rounded edges would collapse, with
        // no core the flat strips would. The core also exceeds the radius so that a ring keeps its
        // hole, with the inner edge at 0.6 - 0.4 = 0.2.
        const glm::vec3 core(0.6f);
        const float radius = 0.4f;
        for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            const std::uint32_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
            auto p = [&](std::uint32_t v) { return t.corners[v] * core + t.offsets[v] * radius; };
            const glm::vec3 face = glm::cross(p(b) - p(a), p(c) - p(a));
            const glm::vec3 normal = t.normals[a] + t.normals[b] + t.normals[c];
            // Only the sign counts, so neither vector is normalised. For the plane's first
            // triangle the edges (1.2, 0, 0) and (1.2, 0, 1.2) give the face (0, -1.44, 0) against
            // a normal sum of (0, 3, 0); the dot product is -4.32, so the last two indices swap.
            if (glm::dot(face, normal) < 0) std::swap(t.indices[i + 1], t.indices[i + 2]);
        }
        return std::move(t);
    }
};

glm::vec3 AxisPoint(int axis, float a, int uAxis, float u, int vAxis, float v) {
    glm::vec3 p(0);
    p[axis] = a;
    p[uAxis] = u;
    p[vAxis] = v;
    return p;
}

// `sharpRounded`: the coarsest rounded box, its corners sharp at the full size (core + radius), for
// boxes whose rounding is under a pixel and for shadows.
ShapeTemplate MakeBox(bool sharpRounded = false) {
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0);
            n[axis] = sign;
            std::array<std::uint32_t, 4> q{};
            const std::array<glm::vec2, 4> uvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
            for (int k = 0; k < 4; ++k) {
                const float cu = uvs[k].x * 2 - 1, cv = uvs[k].y * 2 - 1;
                const glm::vec3 corner = AxisPoint(axis, sign, u, cu, v, cv);
                // With the corner repeated as offset the vertex lies at corner * (core + radius):
                // a core of 0.8 and a radius of 0.2 put it at 1. With a zero offset the radius has
                // no effect.
                q[k] = b.Add(corner, sharpRounded ? corner : glm::vec3(0), n, uvs[k]);
            }
            b.Quad(q[0], q[1], q[2], q[3]);
        }
    }
    return b.Finish();
}

// Each face is a grid whose middle line is doubled: the two copies take the corner signs - and +,
// so that the flat middle of the face is the strip between them.
ShapeTemplate MakeRoundedBox(int detail) {
    // The detail indexes the table directly, so it must lie between 0 and kDetailLevels - 1. Zero
    // segments must leave early, because k divides the angles below.
    const int k = MeshFactory::kRoundedBoxSegments[detail];
    if (k == 0) return MakeBox(true);
    const int n = 2 * k + 2;
    std::vector<float> coord(n), sign(n);
    for (int i = 0; i < n; ++i) {
        if (i <= k) {
            // The tangent spaces the grid lines at equal angles along the middle of a face: for k
            // = 3 the first half is -1, -0.577, -0.268, 0 and the second half 0, 0.268, 0.577, 1.
            coord[i] = -std::tan(static_cast<float>(k - i) / static_cast<float>(k) * kPi * 0.25f);
            sign[i] = -1;
        } else {
            coord[i] = std::tan(static_cast<float>(i - k - 1) / static_cast<float>(k) * kPi * 0.25f);
            sign[i] = 1;
        }
    }
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float faceSign : {-1.0f, 1.0f}) {
            const auto base = static_cast<std::uint32_t>(b.t.corners.size());
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    // Projected onto the unit sphere, the point serves as both offset and normal.
                    // Where a coordinate is 1 or -1, two neighbouring faces produce the same
                    // direction and the same corner signs, so they meet without a gap at any size.
                    const glm::vec3 p = glm::normalize(AxisPoint(axis, faceSign, u, coord[i], v, coord[j]));
                    const glm::vec3 corner = AxisPoint(axis, faceSign, u, sign[i], v, sign[j]);
                    const glm::vec2 uv(static_cast<float>(i) / static_cast<float>(n - 1),
                                       static_cast<float>(j) / static_cast<float>(n - 1));
                    b.Add(corner, p, p, uv);
                }
            }
            for (int j = 0; j + 1 < n; ++j) {
                for (int i = 0; i + 1 < n; ++i) {
                    const std::uint32_t a = base + static_cast<std::uint32_t>(j * n + i);
                    b.Quad(a, a + 1, a + 1 + static_cast<std::uint32_t>(n), a + static_cast<std::uint32_t>(n));
                }
            }
        }
    }
    return b.Finish();
}

glm::vec3 SpherePoint(float theta, float phi) {
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
}

// Rings from the top pole down; `split` doubles the equator ring so that a capsule's halves can
// move apart (corner (0, +1, 0) above, (0, -1, 0) below).
ShapeTemplate MakeRound(bool capsule, int detail) {
    const int stacks = MeshFactory::kSphereStacks[detail];  // even
    const int slices = MeshFactory::kRoundSegments[detail];
    Builder b;
    std::vector<std::uint32_t> ringStart;
    std::vector<int> ringStack;
    for (int r = 0; r <= stacks; ++r) {
        const int copies = (capsule && r == stacks / 2) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float theta = kPi * static_cast<float>(r) / static_cast<float>(stacks);
            ringStart.push_back(static_cast<std::uint32_t>(b.t.corners.size()));
            const bool upperHalf = (r < stacks / 2) || (r == stacks / 2 && copy == 0);
            // The last vertex repeats the position of the first with u = 1, so that the texture
            // does not run backwards across the seam.
            for (int s = 0; s <= slices; ++s) {
                const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
                const glm::vec3 p = SpherePoint(theta, phi);
                const glm::vec2 uv(static_cast<float>(s) / static_cast<float>(slices),
                                   1.0f - static_cast<float>(r) / static_cast<float>(stacks));
                // A capsule takes its roundness from the offset and only its half from the corner,
                // so the radius scales the caps and core.y moves them apart. A sphere lies wholly
                // in the corner, so unequal sizes stretch it into an ellipsoid.
                if (capsule) b.Add(glm::vec3(0, upperHalf ? 1 : -1, 0), p, p, uv);
                else b.Add(p, glm::vec3(0), p, uv);
            }
        }
    }
    for (std::size_t ring = 0; ring + 1 < ringStart.size(); ++ring) {
        for (int s = 0; s < slices; ++s) {
            const std::uint32_t a = ringStart[ring] + static_cast<std::uint32_t>(s);
            const std::uint32_t c = ringStart[ring + 1] + static_cast<std::uint32_t>(s);
            // The vertices of a pole ring coincide, so a quad there would contain a triangle
            // without area; one triangle per slice is enough. Between the two equator rings of a
            // capsule the quads form its straight wall.
            const bool topPole = ring == 0, bottomPole = ring + 2 == ringStart.size();
            if (topPole) b.Triangle(a, c + 1, c);
            else if (bottomPole) b.Triangle(a, a + 1, c);
            else b.Quad(a, a + 1, c + 1, c);
        }
    }
    return b.Finish();
}

ShapeTemplate MakeCylinder(int detail) {
    const int slices = MeshFactory::kRoundSegments[detail];
    Builder b;
    std::array<std::uint32_t, 2> side{};
    for (int half = 0; half < 2; ++half) {
        const float y = half == 0 ? 1.0f : -1.0f;
        side[half] = static_cast<std::uint32_t>(b.t.corners.size());
        for (int s = 0; s <= slices; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            const glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
            b.Add(glm::vec3(dir.x, y, dir.z), glm::vec3(0), dir,
                  glm::vec2(static_cast<float>(s) / static_cast<float>(slices), half == 0 ? 1.0f : 0.0f));
        }
    }
    for (int s = 0; s < slices; ++s) {
        const auto i = static_cast<std::uint32_t>(s);
        b.Quad(side[0] + i, side[0] + i + 1, side[1] + i + 1, side[1] + i);
    }
    // The caps get rim vertices of their own, because the side's normals point outwards and shared
    // vertices would shade the edge as if it were round. Both fans run the same way round, and
    // Finish turns the top one.
    for (float y : {1.0f, -1.0f}) {
        const glm::vec3 n(0, y, 0);
        const std::uint32_t centre = b.Add(glm::vec3(0, y, 0), glm::vec3(0), n, glm::vec2(0.5f));
        const auto ring = static_cast<std::uint32_t>(b.t.corners.size());
        for (int s = 0; s <= slices; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            b.Add(glm::vec3(std::cos(phi), y, std::sin(phi)), glm::vec3(0), n,
                  glm::vec2(std::cos(phi) * 0.5f + 0.5f, std::sin(phi) * 0.5f + 0.5f));
        }
        for (int s = 0; s < slices; ++s) b.Triangle(centre, ring + static_cast<std::uint32_t>(s), ring + static_cast<std::uint32_t>(s) + 1);
    }
    return b.Finish();
}

ShapeTemplate MakeFlatRect(bool plane) {
    Builder b;
    // The plane lies in XZ and faces +Y, the quad lies in XY and faces -Z. The remaining
    // coordinate is 0, so the size along that axis has no effect.
    const glm::vec3 n = plane ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    std::array<std::uint32_t, 4> q{};
    const std::array<glm::vec2, 4> uvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    for (int k = 0; k < 4; ++k) {
        const float a = uvs[k].x * 2 - 1, c = uvs[k].y * 2 - 1;
        q[k] = b.Add(plane ? glm::vec3(a, 0, c) : glm::vec3(a, c, 0), glm::vec3(0), n, uvs[k]);
    }
    b.Quad(q[0], q[1], q[2], q[3]);
    return b.Finish();
}

ShapeTemplate MakeDisc(bool ring, int detail) {
    const int slices = MeshFactory::kFlatCircleSegments[detail];
    const glm::vec3 up(0, 1, 0);
    Builder b;
    if (!ring) {
        const std::uint32_t centre = b.Add(glm::vec3(0), glm::vec3(0), up, glm::vec2(0.5f));
        for (int s = 0; s <= slices; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            const glm::vec3 dir(std::sin(phi), 0, std::cos(phi));
            b.Add(dir, glm::vec3(0), up, glm::vec2(dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f));
        }
        for (int s = 0; s < slices; ++s) b.Triangle(centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
        return b.Finish();
    }
    for (int s = 0; s <= slices; ++s) {
        const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
        const glm::vec3 dir(std::sin(phi), 0, std::cos(phi));
        const float u = static_cast<float>(s) / static_cast<float>(slices);
        b.Add(dir, glm::vec3(0), up, glm::vec2(u, 1));
        // The inner edge is the outer point drawn in by the radius: a half size of 1 and a width
        // of 0.1 put it at 0.9. Outer vertices have even indices and inner ones odd, which the
        // quads below rely on.
        b.Add(dir, -dir, up, glm::vec2(u, 0));
    }
    for (int s = 0; s < slices; ++s) {
        const auto o = static_cast<std::uint32_t>(s * 2);
        b.Quad(o, o + 2, o + 3, o + 1);
    }
    return b.Finish();
}

ShapeTemplate MakeTemplate(ShapeType shape, int detail) {
    switch (shape) {
        case ShapeType::Box: return MakeBox();
        case ShapeType::RoundedBox: return MakeRoundedBox(detail);
        case ShapeType::Sphere: return MakeRound(false, detail);
        case ShapeType::Capsule: return MakeRound(true, detail);
        case ShapeType::Cylinder: return MakeCylinder(detail);
        case ShapeType::Plane: return MakeFlatRect(true);
        case ShapeType::Quad: return MakeFlatRect(false);
        case ShapeType::Disc: return MakeDisc(false, detail);
        case ShapeType::Ring: return MakeDisc(true, detail);
    }
    return MakeBox();
}

}  // namespace

const ShapeTemplate& MeshFactory::Template(ShapeType shape, int detail) {
    // The static is initialised once, even when several threads arrive together, so the first call
    // bears the cost of all shapes and levels. Later calls only index the array.
    static const std::array<ShapeTemplate, kShapeTypeCount * kDetailLevels> templates = [] {
        std::array<ShapeTemplate, kShapeTypeCount * kDetailLevels> all;
        for (int d = 0; d < kDetailLevels; ++d) {
            for (int i = 0; i < kShapeTypeCount; ++i) all[d * kShapeTypeCount + i] = MakeTemplate(static_cast<ShapeType>(i), d);
        }
        return all;
    }();
    const int index = static_cast<int>(shape);
    const int level = std::clamp(detail, 0, kDetailLevels - 1);
    // A detail of 7 uses level 2, and a shape value outside the table uses entry 0 of its level.
    return templates[level * kShapeTypeCount + (index >= 0 && index < kShapeTypeCount ? index : 0)];
}

ShapeParams MeshFactory::Params(ShapeType shape, const glm::vec3& size, float cornerRadius, float ringWidth) {
    // Templates reach from -1 to 1, so they scale by half the size. Negative sizes count as 0,
    // which also keeps the upper limits of the clamps below from falling under their lower limit.
    const glm::vec3 half = glm::max(size, glm::vec3(0)) * 0.5f;
    ShapeParams p;
    p.core = half;
    p.radius = 0;
    switch (shape) {
        case ShapeType::RoundedBox: {
            // For a size of (2, 1, 4) and a corner radius of 0.8, the radius becomes 0.5 and the
            // core (0.5, 0, 1.5), so the outer size stays as asked.
            const float r = std::clamp(cornerRadius, 0.0f, std::min({half.x, half.y, half.z}));
            p.core = half - glm::vec3(r);
            p.radius = r;
            break;
        }
        case ShapeType::Capsule: {
            // A size of (1, 2, 1) gives a radius of 0.5 and a core height of 0.5, together the
            // half height of 1. When the height is less than the diameter the core is 0 and a
            // sphere of that diameter remains, taller than the size asked for.
            const float r = std::min(half.x, half.z);
            p.core = glm::vec3(0, std::max(half.y - r, 0.0f), 0);
            p.radius = r;
            break;
        }
        case ShapeType::Ring: p.radius = std::clamp(ringWidth, 0.0f, std::min(half.x, half.z)); break;
        default: break;
    }
    return p;
}

ShapeType MeshFactory::TemplateFor(ShapeType shape, const ShapeParams& params) {
    // The core is already reduced by the radius and the Box template ignores it, so the switch
    // shrinks a side by 2e-5 at most.
    if (shape == ShapeType::RoundedBox && params.radius <= 1e-5f) return ShapeType::Box;
    return shape;
}

Mesh MeshFactory::Build(ShapeType shape, const glm::vec3& size, float cornerRadius, float ringWidth) {
    const ShapeParams params = Params(shape, size, cornerRadius, ringWidth);
    const ShapeTemplate& t = Template(TemplateFor(shape, params));
    std::vector<glm::vec3> vertices(t.VertexCount());
    for (std::size_t i = 0; i < t.VertexCount(); ++i) vertices[i] = t.corners[i] * params.core + t.offsets[i] * params.radius;
    static const char* const kNames[] = {"Box", "RoundedBox", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Disc", "Ring"};
    Mesh mesh(kNames[static_cast<int>(shape)]);
    // The vertices go first, because SetTriangles checks the indices against them and SetVertices
    // may drop streams of another length.
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(t.normals);
    mesh.SetUV(t.uv);
    mesh.SetTriangles(t.indices);
    return mesh;
}

}  // namespace Engine
