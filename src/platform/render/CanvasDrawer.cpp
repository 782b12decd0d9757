/*
 * Paints the UI canvases of a scene with a 2D painter. Draw sets up a Frame for each root canvas,
 * holding either a screen scale or a canvas-to-world matrix, and Visit walks the children, working
 * out each placement from its parent's. DrawGraphic turns a placement into a pixel rectangle
 * through ToScreen and paints text or a shape named by the sprite string. An object's graphics are
 * drawn before those of its children. m_Graphics is one list reused at every level, so it must be
 * used up before the walk goes deeper.
 */
#include "platform/render/CanvasDrawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

namespace {

// "kind:number" -> kind and number (NaN when absent or unreadable).
void ParseSprite(const std::string& sprite, std::string& kind, float& number) {
    const std::size_t colon = sprite.find(':');
    // Without a colon find returns npos, and substr then takes the whole string as the kind.
    kind = sprite.substr(0, colon);
    number = std::nanf("");
    if (colon == std::string::npos) return;
    // strtof, not from_chars: the web toolchain's library has no float from_chars. The game never
    // changes the C locale, so the decimal point is always '.'.
    const std::string text = sprite.substr(colon + 1);
    // strtof skips leading spaces, and for empty text its end pointer would match the end of the
    // string and pass as 0, so both are turned away first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The number counts only if the whole tail was read: "rounded:12" gives 12, while
    // "rounded:12px" and "rounded:inf" stay NaN.
    if (end == text.c_str() + text.size() && std::isfinite(value)) number = value;
}

FillOrigin ToFillOrigin(ImageFillOrigin origin) {
    switch (origin) {
        case ImageFillOrigin::Bottom: return FillOrigin::Bottom;
        case ImageFillOrigin::Right: return FillOrigin::Right;
        case ImageFillOrigin::Top: return FillOrigin::Top;
        case ImageFillOrigin::Left: return FillOrigin::Left;
    }
    // Reached only by a value outside the enum.
    return FillOrigin::Top;
}

ScreenRect Inset(const ScreenRect& r, float by) {
    // Sizes stop at 0, so an inset larger than half the rectangle never gives a negative width or
    // height.
    return ScreenRect{r.x + by, r.y + by, std::max(r.width - 2 * by, 0.0f), std::max(r.height - 2 * by, 0.0f)};
}

// Multiplies channel by channel, so a white tint keeps the base colour and the tint's alpha fades
// it.
glm::vec4 Tint(glm::vec4 base, const glm::vec4& tint) { return base * tint; }

// A bar of `length` × `thickness` pixels centred at `c`, turned by `degrees` counter-clockwise.
void Bar(Painter2D& p, glm::vec2 c, float length, float thickness, float degrees, const glm::vec4& color) {
    ImageStyle style;
    // A radius of half the thickness rounds the ends of the bar into half circles.
    style.cornerRadius = thickness * 0.5f;
    style.rotation = degrees;
    p.DrawImage(ScreenRect{c.x - length * 0.5f, c.y - thickness * 0.5f, length, thickness}, color, style);
}

// Icons drawn from bars and circles, so that they stay sharp at any size.
void Gear(Painter2D& p, const ScreenRect& r, const glm::vec4& color) {
    const glm::vec2 c = r.Center();
    const float s = std::min(r.width, r.height);
    // Each bar runs through the centre and shows at both ends, so four bars 45 degrees apart make
    // eight teeth.
    for (int i = 0; i < 4; ++i) Bar(p, c, s * 0.96f, s * 0.2f, 45.0f * static_cast<float>(i), color);
    p.DrawRing(c, s * 0.33f, s * 0.2f, color);
    p.DrawCircle(c, s * 0.2f, color);
    // The middle dot is white whatever the tint, but takes its alpha so that it fades with the
    // rest.
    p.DrawCircle(c, s * 0.1f, glm::vec4(1, 1, 1, color.a));
}

void Check(Painter2D& p, const ScreenRect& r, const glm::vec4& color) {
    const glm::vec2 c = r.Center();
    // The shorter side sets the scale, so the icon keeps its proportions and stays centred in an
    // oblong rectangle.
    const float s = std::min(r.width, r.height);
    // The short stroke falls to the right and the long one rises to the right, and the offsets
    // make them meet near the bottom.
    Bar(p, c + glm::vec2(-0.2f, -0.08f) * s, s * 0.42f, s * 0.16f, -45, color);
    Bar(p, c + glm::vec2(0.12f, 0.04f) * s, s * 0.72f, s * 0.16f, 50, color);
}

void Cross(Painter2D& p, const ScreenRect& r, const glm::vec4& color) {
    const glm::vec2 c = r.Center();
    const float s = std::min(r.width, r.height);
    Bar(p, c, s * 0.9f, s * 0.18f, 45, color);
    Bar(p, c, s * 0.9f, s * 0.18f, -45, color);
}

}  // namespace

void CanvasDrawer::Draw(const Scene& scene, Painter2D& painter, const Camera* camera) {
    m_RootCache.Get(scene, m_Roots);
    for (Canvas* canvas : m_Roots) {
        Frame frame;
        frame.painter = &painter;
        frame.camera = camera;
        frame.world = canvas->RenderMode() == CanvasRenderMode::WorldSpace;
        if (frame.world) {
            // A world-space canvas cannot be projected without a camera and is skipped, while
            // screen canvases are still drawn.
            if (!camera) continue;
            // Canvas space has its origin at the canvas's lower-left corner; the object sits at its pivot.
            const CanvasPlacement root = canvas->RootPlacement();
            frame.canvasToWorld = canvas->transform().LocalToWorldMatrix();
            // Moves the origin from the pivot to the lower-left corner. For a 200 by 100 canvas
            // with its pivot at the middle, that is (100, 50) in canvas units. The w of 0 makes
            // the matrix apply only its rotation and scale to this offset.
            frame.canvasToWorld[3] -= frame.canvasToWorld * glm::vec4(root.pivot * root.size, 0, 0);
        } else {
            frame.scale = canvas->ScaleFactor();
        }
        const CanvasPlacement root = canvas->RootPlacement();
        m_Graphics.clear();
        // Visit handles only children, so the graphics on the canvas's own object are drawn here,
        // beneath them.
        canvas->gameObject().GetComponents(m_Graphics);
        for (const Graphic* g : m_Graphics) DrawGraphic(*g, root, frame);
        Visit(canvas->transform(), root, frame);
    }
}

void CanvasDrawer::Visit(const Transform& node, const CanvasPlacement& placement, Frame& frame) {
    for (const Transform* child : node.Children()) {
        const GameObject& go = child->gameObject();
        // Skipping an inactive object skips everything below it as well, so testing its own flag
        // is enough.
        if (!go.ActiveSelf()) continue;
        const RectTransform* rect = go.GetComponent<RectTransform>();
        // An object without a RectTransform passes its parent's placement on unchanged, so it can
        // group elements without affecting layout.
        const CanvasPlacement here = rect ? rect->PlaceIn(placement) : placement;
        // Drawn before the visit below reuses the list.
        m_Graphics.clear();
        go.GetComponents(m_Graphics);
        for (const Graphic* g : m_Graphics) DrawGraphic(*g, here, frame);
        Visit(*child, here, frame);
    }
}

// Besides the rectangle, this gives pixels, the number of screen pixels per canvas unit, by which
// font sizes, corner radii and border widths are multiplied. False means the graphic cannot be
// drawn.
bool CanvasDrawer::ToScreen(const CanvasPlacement& placement, const Frame& frame, ScreenRect& rect, float& rotation,
                            float& pixels) const {
    const Rect r = placement.CanvasRect();
    if (!frame.world) {
        rect = ScreenRect{r.min.x * frame.scale, r.min.y * frame.scale, r.size.x * frame.scale, r.size.y * frame.scale};
        rotation = 0;
        // The scales of the element and its parents count, as in a world-space canvas: a window
        // fitted to the screen by its scale once drew its texts at full size, out of their boxes.
        pixels = frame.scale * std::abs(placement.scale.y);
        return true;
    }
    auto project = [&](glm::vec2 c) { return frame.camera->WorldToScreenPoint(glm::vec3(frame.canvasToWorld * glm::vec4(c, 0, 1))); };
    const glm::vec3 bl = project(r.min), br = project(glm::vec2(r.Max().x, r.min.y)), tl = project(glm::vec2(r.min.x, r.Max().y));
    const glm::vec3 tr = project(r.Max());
    const float nearest = frame.camera->nearClipPlane;
    // One corner in front of the near plane drops the whole graphic. Points at or behind the
    // camera have no usable projection, and the rectangle is not clipped.
    if (bl.z < nearest || br.z < nearest || tl.z < nearest || tr.z < nearest) return false;
    // The painter takes a rectangle and an angle, not four free corners. The two edges meeting at
    // the lower left give the size, so perspective narrowing within one element is not shown.
    const glm::vec2 across = glm::vec2(br - bl), up = glm::vec2(tl - bl);
    const float width = glm::length(across), height = glm::length(up);
    const glm::vec2 centre = (glm::vec2(bl) + glm::vec2(tr)) * 0.5f;
    // The rectangle is built unrotated around the centre, and the angle is returned separately. If
    // the lower edge runs (100, 100) on screen, the width is about 141 and the rotation 45
    // degrees.
    rect = ScreenRect{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    rotation = glm::degrees(std::atan2(across.y, across.x));
    // An element 30 units high that covers 60 pixels gives 2. The width stands in when the height
    // is zero, and an element with neither gets 0.
    pixels = r.size.y > 0 ? height / r.size.y : (r.size.x > 0 ? width / r.size.x : 0);
    return std::isfinite(pixels);
}

bool CanvasDrawer::IsUnderPressedButton(const Graphic& graphic) {
    // The button's own object or its parent: a button's caption and icon shrink with it.
    const GameObject* go = &graphic.gameObject();
    for (int level = 0; level < 2 && go; ++level) {
        // A button that cannot be used does not count as pressed. An unpressed button on the
        // object itself does not end the search, as the parent is still tried.
        if (const Button* b = go->GetComponent<Button>(); b && b->IsPressed() && b->IsInteractable()) return true;
        const Transform* parent = go->transform().Parent();
        go = parent ? &parent->gameObject() : nullptr;
    }
    return false;
}

void CanvasDrawer::DrawGraphic(const Graphic& graphic, const CanvasPlacement& placement, Frame& frame) {
    // The cheap tests come first, so hidden or fully transparent graphics cost no projection.
    if (!graphic.Enabled() || graphic.IsDestroying()) return;
    glm::vec4 color = graphic.EffectiveColor();
    if (color.a <= 0) return;
    ScreenRect rect;
    float rotation = 0, pixels = 1;
    if (!ToScreen(placement, frame, rect, rotation, pixels)) return;
    // A held button is drawn a little darker and smaller, with everything on it.
    if (IsUnderPressedButton(graphic)) {
        // Only the colour is darkened. Alpha stays, or the button would turn more transparent
        // while held.
        color = glm::vec4(glm::vec3(color) * 0.86f, color.a);
        const glm::vec2 c = rect.Center();
        // Shrinks to 94% around the centre: a width of 100 becomes 94, with 47 on each side.
        rect = ScreenRect{c.x - rect.width * 0.47f, c.y - rect.height * 0.47f, rect.width * 0.94f, rect.height * 0.94f};
    }
    Painter2D& p = *frame.painter;

    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (text->GetText().empty()) return;
        TextStyle style;
        style.size = text->FontSize() * pixels;
        // Written as a negation so that a NaN size is rejected too, which a plain less-than test
        // would let through.
        if (!(style.size >= 0.5f)) return;  // scaled to nothing (a window popping in from 0)
        style.color = color;
        style.weight = text->Bold() ? FontWeight::Bold : FontWeight::Regular;
        const glm::vec2 at = AnchorFraction(text->Alignment());
        // The anchor fraction runs from left to right and from bottom to top. The cuts at a
        // quarter and three quarters sort it into three alignments each way.
        style.align = at.x < 0.25f ? TextAlign::Left : (at.x > 0.75f ? TextAlign::Right : TextAlign::Center);
        style.verticalAlign = at.y > 0.75f ? TextVerticalAlign::Top : (at.y < 0.25f ? TextVerticalAlign::Bottom : TextVerticalAlign::Middle);
        style.wrap = true;
        p.DrawText(text->GetText(), rect, style);
        return;
    }
    const auto* image = dynamic_cast<const Image*>(&graphic);
    // Graphics that are neither text nor image draw nothing.
    if (!image) return;

    ImageStyle style;
    style.rotation = rotation;
    // For other image types the fill keeps the defaults of ImageStyle.
    if (image->Type() == ImageType::Filled) {
        style.fill.amount = image->FillAmount();
        style.fill.origin = ToFillOrigin(image->FillOrigin());
        style.fill.clockwise = image->FillClockwise();
    }
    std::string kind;
    float number = 0;
    ParseSprite(image->Sprite(), kind, number);
    // Sizes not given in the sprite follow the shorter side. On a 100 by 40 pixel rectangle
    // "rounded" gets a radius of 8, while "rounded:12" at 2 pixels per unit gets 24.
    const float smaller = std::min(rect.width, rect.height);
    const bool given = std::isfinite(number);
    // Nothing to set: the plain style goes straight to the shared DrawImage at the end.
    if (kind.empty() || kind == "rect") {
    } else if (kind == "rounded") {
        style.cornerRadius = given ? number * pixels : smaller * 0.2f;
    } else if (kind == "pill") {
        style.cornerRadius = smaller * 0.5f;
    } else if (kind == "circle") {
        style.ellipse = true;
    } else if (kind == "ring") {
        style.ellipse = true;
        style.borderWidth = given ? number * pixels : smaller * 0.15f;
    } else if (kind == "coin") {
        style.ellipse = true;
        p.DrawImage(rect, Tint(ColorFromHex(0xE3961B), color), style);
        p.DrawImage(Inset(rect, smaller * 0.08f), Tint(ColorFromHex(0xFFC93C), color), style);
        // Set after the two discs are drawn, so only the last, innermost ellipse gets a border
        // width.
        style.borderWidth = smaller * 0.05f;
        p.DrawImage(Inset(rect, smaller * 0.2f), Tint(ColorFromHex(0xF2AE2A), color), style);
        return;
    } else if (kind == "cash") {
        style.cornerRadius = smaller * 0.12f;
        p.DrawImage(rect, Tint(ColorFromHex(0x4FAE5E), color), style);
        style.cornerRadius = smaller * 0.08f;
        p.DrawImage(Inset(rect, smaller * 0.1f), Tint(ColorFromHex(0x7BD48A), color), style);
        // The style object is reused between layers, so the corner radius of the note is cleared
        // before the round mark is drawn.
        style.cornerRadius = 0;
        style.ellipse = true;
        const glm::vec2 c = rect.Center();
        const float r = smaller * 0.26f;
        p.DrawImage(ScreenRect{c.x - r, c.y - r, 2 * r, 2 * r}, Tint(ColorFromHex(0x4FAE5E), color), style);
        return;
    } else if (kind == "gear") {
        Gear(p, rect, color);
        return;
    } else if (kind == "check") {
        Check(p, rect, color);
        return;
    } else if (kind == "cross") {
        Cross(p, rect, color);
        // insert reports true only the first time a kind is seen, which limits the warning to one
        // per kind instead of one per frame. Either way the image is still drawn below as a plain
        // rectangle.
        return;
    } else if (m_Warned.insert(kind).second) {
        Log::Warning("Unknown sprite '{}' drawn as a rectangle; use \"\", rounded, pill, circle, ring, coin, cash, gear, check or cross",
                     image->Sprite());
    }
    p.DrawImage(rect, color, style);
}

}  // namespace Engine
