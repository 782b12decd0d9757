/*
 * Gives a component a private material on demand, copied from the shared one or default-made when
 * null.
 */
#include "platform/render/RenderComponent.h"

namespace Engine {

Material& RenderComponent::GetMaterial() {
    if (!m_OwnsMaterial) {
        m_Material = m_Material ? std::make_shared<Material>(*m_Material) : std::make_shared<Material>();
        m_OwnsMaterial = true;
    }
    return *m_Material;
}

}  // namespace Engine
