#include "content/DecorKit.h"

#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/PrefabKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace Lodgecraft::Content {

DecorBatch& DecorBatch::Add(Engine::ShapeType shape, const glm::vec3& size, const glm::vec3& center, const glm::vec4& color,
                            const glm::quat& rotation, float cornerRadius) {
    // The coarse template: dressing is seen small and merged, so its vertices are what it costs.
    const Engine::ShapeParams params = Engine::MeshFactory::Params(shape, size, cornerRadius, 0.1f);
    const Engine::ShapeTemplate& t = Engine::MeshFactory::Template(Engine::MeshFactory::TemplateFor(shape, params), 1);
    std::vector<glm::vec3> vertices(t.VertexCount());
    for (std::size_t i = 0; i < t.VertexCount(); ++i) vertices[i] = t.corners[i] * params.core + t.offsets[i] * params.radius;
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(t.normals);
    mesh->SetTriangles(t.indices);
    mesh->SetColors(std::vector<glm::vec4>(static_cast<std::size_t>(mesh->VertexCount()), color));
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(rotation);
    m_Parts.push_back(Engine::MeshInstance{std::move(mesh), m});
    return *this;
}

DecorBatch& DecorBatch::Box(const glm::vec3& size, const glm::vec3& center, const glm::vec4& color, float yawDegrees) {
    return Add(Engine::ShapeType::Box, size, center, color, PrefabKit::Yaw(yawDegrees));
}

namespace {

void AddMergedMesh(Engine::GameObject& go, const std::vector<Engine::MeshInstance>& parts, const std::string& name, bool castShadows) {
    auto merged = std::make_shared<Engine::Mesh>(Engine::Mesh::Merge(parts));
    merged->SetName(name);
    merged->RecalculateBounds();
    go.AddComponent<Engine::MeshFilter>().mesh = std::move(merged);
    go.AddComponent<Engine::MeshRenderer>().castShadows = castShadows;
}

}  // namespace

Engine::GameObject& DecorBatch::Build(Engine::Scene& scene, Engine::Transform& parent, const std::string& name, bool castShadows) const {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, name);
    // Parts gathered by square cells of the ground, one mesh each: a mesh is drawn whole when any
    // of it is seen, and vertices are a large share of a frame on a software rasteriser, so the
    // dressing of the whole hotel in one mesh would cost as much off screen as on it. A light
    // batch stays one mesh (a draw call costs more than its few vertices).
    std::size_t triangles = 0;
    for (const Engine::MeshInstance& part : m_Parts) triangles += static_cast<std::size_t>(part.mesh->TriangleCount());
    if (triangles < kSplitTriangles) {
        AddMergedMesh(go, m_Parts, name, castShadows);
        return go;
    }
    std::map<std::pair<int, int>, std::vector<Engine::MeshInstance>> cells;
    for (const Engine::MeshInstance& part : m_Parts) {
        const glm::vec3 at(part.transform[3]);
        cells[{static_cast<int>(std::floor(at.x / kCellSize)), static_cast<int>(std::floor(at.z / kCellSize))}].push_back(part);
    }
    if (cells.size() <= 1) {
        AddMergedMesh(go, m_Parts, name, castShadows);
        return go;
    }
    int n = 0;
    for (const auto& [cell, parts] : cells) {
        const std::string cellName = name + "." + std::to_string(n++);
        AddMergedMesh(PrefabKit::Child(scene, go.transform(), cellName), parts, cellName, castShadows);
    }
    return go;
}

}  // namespace Lodgecraft::Content
