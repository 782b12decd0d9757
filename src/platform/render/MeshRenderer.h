#pragma once
#include "platform/core/Ref.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderComponent.h"

namespace Engine {

// Draws the mesh of the MeshFilter on the same object with its material (vertex colours times the
// material colour). Renderers sharing one mesh are drawn together in one call.
class MeshRenderer : public RenderComponent {
public:
    // The filter on the same object, looked up on first use and remembered.
    MeshFilter* Filter() const;
    std::shared_ptr<Mesh> GetMesh() const;
    glm::vec4 FinalColor() const;
    Bounds WorldBounds() const override;

private:
    mutable Ref<MeshFilter> m_Filter;
};

}  // namespace Engine
