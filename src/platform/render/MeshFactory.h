#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/ShapeType.h"

namespace Engine {

// A shape's geometry with its size left open: every vertex sits at corner * core + offset * radius,
// with normal `normal`. Boxes with rounded edges and capsules are the Minkowski sum of a box and a
// sphere, so their normals stay exact at any size; the renderer draws every instance of a shape
// from one template, its core and radius given per instance.
struct ShapeTemplate {
    std::vector<glm::vec3> corners;
    std::vector<glm::vec3> offsets;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return corners.size(); }
};

// The per-instance numbers of a template.
struct ShapeParams {
    glm::vec3 core{0.5f};
    float radius = 0;
};

// Procedural meshes of the primitive shapes.
class MeshFactory {
public:
    // The template of a shape (built once, shared) at a level of detail: 0 full, 1 coarse (for
    // shapes a few pixels wide and for the shadow pass). A RoundedBox with no radius uses Box.
    static const ShapeTemplate& Template(ShapeType shape, int detail = 0);
    // The core and radius of a shape of this size; the corner radius is held to half the smallest
    // side, the ring width to the outer radius.
    static ShapeParams Params(ShapeType shape, const glm::vec3& size, float cornerRadius, float ringWidth);
    // The template whose vertices the renderer uses for these parameters.
    static ShapeType TemplateFor(ShapeType shape, const ShapeParams& params);

    // A finished mesh of a shape, centred on the origin.
    static Mesh Build(ShapeType shape, const glm::vec3& size, float cornerRadius = 0.1f, float ringWidth = 0.1f);
    static Mesh Box(const glm::vec3& size) { return Build(ShapeType::Box, size); }
    static Mesh RoundedBox(const glm::vec3& size, float radius) { return Build(ShapeType::RoundedBox, size, radius); }
    static Mesh Sphere(float radius) { return Build(ShapeType::Sphere, glm::vec3(radius * 2)); }
    static Mesh Capsule(float radius, float height) {
        return Build(ShapeType::Capsule, glm::vec3(radius * 2, height, radius * 2));
    }
    static Mesh Cylinder(float radius, float height) {
        return Build(ShapeType::Cylinder, glm::vec3(radius * 2, height, radius * 2));
    }
    static Mesh Plane(float width, float depth) { return Build(ShapeType::Plane, glm::vec3(width, 0, depth)); }
    static Mesh Quad(float width, float height) { return Build(ShapeType::Quad, glm::vec3(width, height, 0)); }
    static Mesh Disc(float radius) { return Build(ShapeType::Disc, glm::vec3(radius * 2, 0, radius * 2)); }
    static Mesh Ring(float outerRadius, float width) {
        return Build(ShapeType::Ring, glm::vec3(outerRadius * 2, 0, outerRadius * 2), 0, width);
    }

    static constexpr int kDetailLevels = 3;
    // Per level of detail: segments per half quarter circle of a rounded edge (0: sharp corners),
    // per full circle of round shapes, rings from pole to pole, and per full circle of discs and
    // rings. The coarsest level is for shapes a few pixels across and for the shadow map, whose
    // vertices a software rasteriser shades on one thread.
    static constexpr int kRoundedBoxSegments[kDetailLevels] = {3, 1, 0};
    static constexpr int kRoundSegments[kDetailLevels] = {24, 12, 8};
    static constexpr int kSphereStacks[kDetailLevels] = {14, 8, 6};
    static constexpr int kFlatCircleSegments[kDetailLevels] = {64, 24, 16};
};

}  // namespace Engine
