/*
 * Answers questions about one shape component from its public fields: the tinted colour, the box
 * it fills and a mesh of its own. The local box is derived from size and center alone, and the
 * world box is that box carried through the object's transform.
 */
#include "platform/render/ShapeRenderer.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "platform/core/Transform.h"
#include "platform/render/BoundsUtils.h"
#include "platform/render/MeshFactory.h"

namespace Engine {

glm::vec4 ShapeRenderer::FinalColor() const {
    const auto& material = SharedMaterial();
    return material ? color * material->Color() : color;
}

Bounds ShapeRenderer::LocalBounds() const {
    glm::vec3 extent = glm::max(size, glm::vec3(0));
    switch (shape) {
        case ShapeType::Plane:
        case ShapeType::Disc:
        case ShapeType::Ring: extent.y = 0; break;
        case ShapeType::Quad: extent.z = 0; break;
        // The caps need a height of at least the diameter. Size (1, 0.5, 2) gives r = 0.5, so y
        // grows from 0.5 to 1.
        case ShapeType::Capsule: {
            const float r = std::min(extent.x, extent.z) * 0.5f;
            extent.y = std::max(extent.y, 2 * r);
            break;
        }
        default: break;
    }
    return Bounds{center, extent * 0.5f};
}

Bounds ShapeRenderer::WorldBounds() const { return TransformBounds(LocalBounds(), transform().LocalToWorldMatrix()); }

Mesh ShapeRenderer::BuildMesh() const {
    Mesh mesh = MeshFactory::Build(shape, size, cornerRadius, ringWidth);
    if (center != glm::vec3(0)) {
        std::vector<glm::vec3> moved = mesh.Vertices();
        for (glm::vec3& v : moved) v += center;
        // Taken before the first setter runs, so nothing is read from a half-rewritten mesh.
        auto normals = mesh.Normals();
        auto uv = mesh.UV();
        auto triangles = mesh.Triangles();
        mesh.SetVertices(std::move(moved));
        mesh.SetNormals(std::move(normals));
        mesh.SetUV(std::move(uv));
        mesh.SetTriangles(std::move(triangles));
    }
    return mesh;
}

}  // namespace Engine
