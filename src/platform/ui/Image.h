#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace Engine {

enum class ImageType {
    Simple,  // the whole shape
    Filled,  // a part of the shape, by the fill method and amount
};

enum class ImageFillMethod {
    Radial360,  // a pie slice sweeping round the centre from the fill origin
};

enum class ImageFillOrigin { Bottom, Right, Top, Left };

// A drawn shape or icon. The renderer draws shapes by name ("" is a plain rectangle; others such as
// "circle", "ring", "rounded" or an icon id are the renderer's to define), tinted by the colour.
// Catches the pointer by default.
class Image final : public Graphic {
public:
    Image() : Graphic(glm::vec4(1), true) {}

    const std::string& Sprite() const { return m_Sprite; }
    void SetSprite(std::string sprite) { m_Sprite = std::move(sprite); }

    ImageType Type() const { return m_Type; }
    void SetType(ImageType type) { m_Type = type; }
    ImageFillMethod FillMethod() const { return m_FillMethod; }
    void SetFillMethod(ImageFillMethod method) { m_FillMethod = method; }
    // Where an empty radial fill starts.
    ImageFillOrigin FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(ImageFillOrigin origin) { m_FillOrigin = origin; }
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    // The drawn part of a filled image, 0..1 (held within; a value that is not a number becomes 0).
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);

private:
    std::string m_Sprite;
    ImageType m_Type = ImageType::Simple;
    ImageFillMethod m_FillMethod = ImageFillMethod::Radial360;
    ImageFillOrigin m_FillOrigin = ImageFillOrigin::Top;
    bool m_FillClockwise = true;
    float m_FillAmount = 1;
};

}  // namespace Engine
