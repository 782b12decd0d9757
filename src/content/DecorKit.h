#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/ShapeType.h"

namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

// Dressing that only looks: many shapes gathered into one mesh with vertex colours, drawn by one
// renderer in one call. Nothing here is solid; what the player must not walk through is built with
// PrefabKit::SolidBlock and drawn as a shape of its own.
class DecorBatch {
public:
    // One shape of `size`, its centre at `center`, turned by `rotation`, in the batch's own space.
    DecorBatch& Add(Engine::ShapeType shape, const glm::vec3& size, const glm::vec3& center, const glm::vec4& color,
                    const glm::quat& rotation = glm::quat(1, 0, 0, 0), float cornerRadius = 0.1f);
    DecorBatch& Box(const glm::vec3& size, const glm::vec3& center, const glm::vec4& color, float yawDegrees = 0);
    bool Empty() const { return m_Parts.empty(); }
    std::size_t Parts() const { return m_Parts.size(); }

    // Metres along a side of the ground cells that a large batch is merged by.
    static constexpr float kCellSize = 10;
    static constexpr std::size_t kSplitTriangles = 1000;  // lighter batches stay one mesh

    // The merged mesh on a new child `name` of `parent` (a MeshFilter and a MeshRenderer); a batch
    // that spreads over several cells gets a mesh per cell, on children of `name`.
    Engine::GameObject& Build(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                              bool castShadows = true) const;

private:
    std::vector<Engine::MeshInstance> m_Parts;
};

}  // namespace Lodgecraft::Content
