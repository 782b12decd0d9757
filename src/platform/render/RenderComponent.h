#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Material.h"

namespace Engine {

// What every drawn component shares: a visible flag, a shadow flag and a material. The renderer
// draws a component while it is enabled, its object active in the hierarchy and `visible` set.
class RenderComponent : public Component {
public:
    bool visible = true;
    bool castShadows = true;

    bool WantsFrameCalls() const override { return false; }

    // Shared with every renderer given the same pointer; may be null (plain white, opaque).
    const std::shared_ptr<Material>& SharedMaterial() const { return m_Material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        m_Material = std::move(material);
        m_OwnsMaterial = false;
    }
    // This renderer's own material: the shared one is copied on the first call, so changes from
    // here on reach only this renderer.
    Material& GetMaterial();

    // World-space box around what is drawn (a zero box when nothing is).
    virtual Bounds WorldBounds() const { return Bounds{}; }

private:
    std::shared_ptr<Material> m_Material;
    bool m_OwnsMaterial = false;
};

}  // namespace Engine
