#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

// A label: UTF-8 text drawn inside its element's rectangle at a font size in canvas units.
// Labels let the pointer through by default (a label over the game must not stop a drag); a label
// on a button still leads to the button, whose image is hit beneath it.
class Text final : public Graphic {
public:
    Text() : Graphic(glm::vec4(0.196f, 0.196f, 0.196f, 1), false) {}

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float FontSize() const { return m_FontSize; }
    // Sizes of 0 or less, or not numbers, are refused (kept as they were).
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }
    bool Bold() const { return m_Bold; }
    void SetBold(bool bold) { m_Bold = bold; }

private:
    std::string m_Text;
    float m_FontSize = 24;
    TextAnchor m_Alignment = TextAnchor::MiddleCenter;
    bool m_Bold = false;
};

}  // namespace Engine
