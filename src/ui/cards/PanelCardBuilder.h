#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/TextAnchor.h"

namespace Engine {
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
}  // namespace Engine

namespace Quillon {

// Builds the pieces that panels (settings, upgrade menu) are laid out from: elements placed by
// their top-left corner inside their parent's top-left corner (y grows down), pictures and labels
// on them, children stretched over their parent and a card centred in its parent. Call it inside the panel's build scope.
class PanelCardBuilder {
public:
    // `inkColor` is the labels' colour.
    PanelCardBuilder(Engine::Scene& scene, glm::vec4 inkColor) : m_Scene(scene), m_InkColor(inkColor) {}

    Engine::RectTransform& Element(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft,
                                   glm::vec2 size) const;
    Engine::Image& Picture(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft, glm::vec2 size,
                           const std::string& sprite, glm::vec4 color) const;
    // In the ink colour.
    Engine::Text& Label(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft, glm::vec2 size,
                        const std::string& text, float fontSize, Engine::TextAnchor alignment, bool bold = false) const;
    // A child stretched over its parent, inset by `inset` on every side.
    Engine::RectTransform& Stretched(const std::string& name, Engine::Transform& parent, float inset = 0) const;
    // A card of `size` centred in its parent, as a panel's window is.
    Engine::Image& CentredCard(const std::string& name, Engine::Transform& parent, glm::vec2 size,
                               const std::string& sprite, glm::vec4 color) const;

private:
    Engine::Scene& m_Scene;
    glm::vec4 m_InkColor;
};

}  // namespace Quillon
