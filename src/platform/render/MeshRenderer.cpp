/*
 * Finds the mesh through the MeshFilter on the same object and derives the world bounds from it;
 * without a mesh the bounds are default ones, and without a material the colour is white.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/BoundsUtils.h"

namespace Engine {

MeshFilter* MeshRenderer::Filter() const {
    // While no filter is held, a call looks again, so one added later is found.
    if (!m_Filter) m_Filter.Reset(gameObject().GetComponent<MeshFilter>());
    return m_Filter.Get();
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
    MeshFilter* filter = Filter();
    return filter ? filter->mesh : nullptr;
}

glm::vec4 MeshRenderer::FinalColor() const {
    const auto& material = SharedMaterial();
    return material ? material->Color() : glm::vec4(1);
}

Bounds MeshRenderer::WorldBounds() const {
    const auto mesh = GetMesh();
    if (!mesh) return Bounds{};
    return TransformBounds(mesh->GetBounds(), transform().LocalToWorldMatrix());
}

}  // namespace Engine
