/*
 * Creates scene objects for panel layouts and sets up their rectangles. Picture and Label build on
 * Element's top-left placement, while Stretched and CentredCard set anchors of their own. Each
 * call makes a new object and returns a reference to a component on it for further adjustment; the
 * builder keeps no record of what it made.
 */
#include "ui/cards/PanelCardBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Quillon {

Engine::RectTransform& PanelCardBuilder::Element(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft,
                                                 glm::vec2 size) const {
    Engine::GameObject& go = m_Scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // Both anchors sit on one point, so the size delta below is the element's size itself,
    // whatever the parent's size.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    // The caller's y grows down but anchored y grows up: a topLeft of (20, 30) becomes (20, -30),
    // 30 units below the parent's top edge.
    rect.SetAnchoredPosition({topLeft.x, -topLeft.y});
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Image& PanelCardBuilder::Picture(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft,
                                         glm::vec2 size, const std::string& sprite, glm::vec4 color) const {
    auto& image = Element(name, parent, topLeft, size).gameObject().AddComponent<Engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

Engine::Text& PanelCardBuilder::Label(const std::string& name, Engine::Transform& parent, glm::vec2 topLeft,
                                      glm::vec2 size, const std::string& text, float fontSize,
                                      Engine::TextAnchor alignment, bool bold) const {
    auto& label = Element(name, parent, topLeft, size).gameObject().AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(alignment);
    label.SetBold(bold);
    label.SetColor(m_InkColor);
    return label;
}

Engine::RectTransform& PanelCardBuilder::Stretched(const std::string& name, Engine::Transform& parent, float inset) const {
    Engine::GameObject& go = m_Scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    // With the anchors on opposite corners, the size delta is added to the parent's size: an inset
    // of 10 gives -20, so a parent 300 wide gets a child 280 wide.
    rect.SetSizeDelta({-2 * inset, -2 * inset});
    return rect;
}

Engine::Image& PanelCardBuilder::CentredCard(const std::string& name, Engine::Transform& parent, glm::vec2 size,
                                             const std::string& sprite, glm::vec4 color) const {
    Engine::GameObject& go = m_Scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    auto& image = go.AddComponent<Engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

}  // namespace Quillon
