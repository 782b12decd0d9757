/*
 * Records 2D shapes and text as one list of vertices and indices, cut into commands by texture and
 * clip rectangle. Begin empties the lists for a new frame. Rectangles, circles and rings go
 * through DrawImage, which makes one quad that carries the shape's measurements in its vertices;
 * text goes through LayoutText, which makes one quad per visible glyph. Both end in AddQuad, where
 * the clip on top of the stack at that moment applies. Positions are in pixels with y pointing up.
 */
#include "platform/render/Painter2D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// Radians, counter-clockwise from the +x axis, so Top is a quarter turn and Left a half turn.
float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom: return -glm::half_pi<float>();
        case FillOrigin::Right: return 0;
        case FillOrigin::Top: return glm::half_pi<float>();
        case FillOrigin::Left: return glm::pi<float>();
    }
    return 0;
}

// Two unclipped states match whatever rectangle they hold. Exact comparison is enough, since a
// near miss costs only one more command.
bool SameClip(const DrawCommand2D& c, bool clipped, const ScreenRect& clip) {
    if (c.clipped != clipped) return false;
    return !clipped || (c.clip.x == clip.x && c.clip.y == clip.y && c.clip.width == clip.width && c.clip.height == clip.height);
}
}  // namespace

Painter2D::Painter2D() = default;
Painter2D::~Painter2D() = default;

// Clips left on the stack by the previous frame are dropped here, while a loaded font is kept.
void Painter2D::Begin(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
    m_Clips.clear();
}

// Loads the font on first need. A failure is remembered, so it is logged once and later calls
// return null, which callers must handle.
Font* Painter2D::GetFont() {
    if (!m_Font && !m_FontFailed) {
        std::string error;
        m_Font = Font::LoadSystem(&error);
        if (!m_Font) {
            m_FontFailed = true;
            Log::Error("Text cannot be drawn: {}", error);
        }
    }
    return m_Font.get();
}

// Makes sure the last command fits the texture and current clip. Only the last one is considered,
// because joining an earlier command would change the drawing order: quads with textures A, A, B,
// A give three commands, starting at indices 0, 12 and 18.
void Painter2D::Command(TextureHandle texture) {
    const bool clipped = !m_Clips.empty();
    const ScreenRect clip = clipped ? m_Clips.back() : ScreenRect{};
    if (!m_Commands.empty()) {
        const DrawCommand2D& last = m_Commands.back();
        if (last.texture == texture && SameClip(last, clipped, clip)) return;
    }
    DrawCommand2D c;
    c.firstIndex = static_cast<std::uint32_t>(m_Indices.size());
    c.texture = texture;
    c.clipped = clipped;
    c.clip = clip;
    m_Commands.push_back(c);
}

void Painter2D::AddQuad(const Vertex2D (&corners)[4], TextureHandle texture) {
    // This must come before the indices are added, because a new command takes the current index
    // count as its start.
    Command(texture);
    const auto base = static_cast<std::uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), std::begin(corners), std::end(corners));
    m_Indices.insert(m_Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    m_Commands.back().indexCount += 6;
}

void Painter2D::DrawRect(const ScreenRect& rect, const glm::vec4& color, float cornerRadius) {
    ImageStyle style;
    style.cornerRadius = cornerRadius;
    DrawImage(rect, color, style);
}

void Painter2D::DrawImage(const ScreenRect& rect, const glm::vec4& color, const ImageStyle& style) {
    // Written as a negated comparison so that a NaN size is rejected too.
    if (!(rect.width > 0) || !(rect.height > 0) || color.a <= 0) return;
    if (style.fill.amount <= 0) return;
    const glm::vec2 half(rect.width * 0.5f, rect.height * 0.5f);
    const glm::vec2 centre = rect.Center();
    const float grow = 1.0f;  // room for the anti-aliased edge
    const float radius = std::clamp(style.cornerRadius, 0.0f, std::min(half.x, half.y));
    const float angle = glm::radians(style.rotation);
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Vertex2D v[4];
    for (int i = 0; i < 4; ++i) {
        // The quad is one pixel larger on each side, so t overshoots 0..1: for a width of 100 it
        // runs from -0.01 to 1.01. The texture coordinates overshoot in proportion, which keeps
        // the image exactly on the rectangle itself.
        const glm::vec2 local = signs[i] * (half + glm::vec2(grow));
        v[i].local = local;
        v[i].position = centre + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        const glm::vec2 t = local / half * 0.5f + 0.5f;  // 0..1 across the rectangle
        // The vertical coordinate is flipped: the top edge of the rectangle takes uvRect.y.
        v[i].uv = glm::vec2(style.uvRect.x + t.x * style.uvRect.z, style.uvRect.y + (1 - t.y) * style.uvRect.w);
        v[i].color = color;
        v[i].shape = glm::vec4(half, radius, std::max(style.borderWidth, 0.0f));
        v[i].fill = glm::vec4(std::min(style.fill.amount, 1.0f), StartAngle(style.fill.origin),
                              style.fill.clockwise ? -1.0f : 1.0f, style.ellipse ? 1.0f : 0.0f);
        v[i].mode = style.texture ? 1.0f : 0.0f;
    }
    AddQuad(v, style.texture);
}

// The circle is an ellipse in its bounding square; a radius of 0 or less draws nothing, because
// DrawImage rejects the size.
void Painter2D::DrawCircle(const glm::vec2& center, float radius, const glm::vec4& color, const RadialFill& fill) {
    ImageStyle style;
    style.ellipse = true;
    style.fill = fill;
    DrawImage(ScreenRect{center.x - radius, center.y - radius, radius * 2, radius * 2}, color, style);
}

void Painter2D::DrawRing(const glm::vec2& center, float radius, float width, const glm::vec4& color, const RadialFill& fill) {
    ImageStyle style;
    style.ellipse = true;
    style.borderWidth = width;
    style.fill = fill;
    DrawImage(ScreenRect{center.x - radius, center.y - radius, radius * 2, radius * 2}, color, style);
}

// A nested clip is cut to the one below it, so it can never reach outside: x from 80 to 130 within
// 0 to 100 leaves a width of 20. Without overlap an empty rectangle is still pushed, so that the
// matching PopClip removes the right entry.
void Painter2D::PushClip(const ScreenRect& rect) {
    ScreenRect r = rect;
    if (!m_Clips.empty()) {
        const ScreenRect& o = m_Clips.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        r = ScreenRect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    m_Clips.push_back(r);
}

void Painter2D::PopClip() {
    if (m_Clips.empty()) {
        Log::Warning("Painter2D::PopClip without a PushClip; pair every PushClip with one PopClip");
        return;
    }
    m_Clips.pop_back();
}

std::vector<std::u32string> Painter2D::Lines(std::u32string_view text, const TextStyle& style, float wrapWidth) {
    std::vector<std::u32string> lines;
    Font* font = GetFont();
    const float scale = style.size / Font::kBakeSize;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text gives one empty line and a trailing line
    // break adds another. The result therefore has at least one line, which the height in
    // LayoutText relies on.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) end = text.size();
        std::u32string_view paragraph = text.substr(start, end - start);
        if (wrapWidth <= 0 || !font) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: as many words as fit; a word wider than the box stands alone.
            std::u32string line;
            std::size_t i = 0;
            while (i <= paragraph.size()) {
                std::size_t space = paragraph.find(U' ', i);
                if (space == std::u32string_view::npos) space = paragraph.size();
                std::u32string_view word = paragraph.substr(i, space - i);
                std::u32string candidate = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
                // The whole candidate line is measured, in baked units scaled to pixels. If five
                // characters fit, "aa bb cc" becomes "aa bb" and "cc"; the space at the break is
                // dropped.
                if (!line.empty() && font->LineWidth(candidate, style.weight) * scale > wrapWidth) {
                    lines.push_back(line);
                    line = std::u32string(word);
                } else {
                    line = std::move(candidate);
                }
                i = space + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

glm::vec2 Painter2D::LayoutText(std::string_view text, const ScreenRect& box, const TextStyle& style, bool draw) {
    if (text.empty() || !(style.size > 0)) return glm::vec2(0);
    const std::u32string decoded = Font::DecodeUtf8(text);
    Font* font = GetFont();
    const std::vector<std::u32string> lines = Lines(decoded, style, style.wrap ? box.width : 0);
    if (!font) {
        // No font: a rough size so that layouts still work.
        std::size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        return glm::vec2(static_cast<float>(longest) * style.size * 0.55f, static_cast<float>(lines.size()) * style.size);
    }
    const FontWeight weight = style.weight;
    const float scale = style.size / Font::kBakeSize;
    const float ascent = font->Ascent(weight) * scale;
    const float descent = font->Descent(weight) * scale;
    const float lineHeight = font->LineHeight(weight) * scale * style.lineSpacing;
    // Line heights count only between baselines, and the descent is subtracted: three lines with a
    // height of 20, an ascent of 15 and a descent of -5 make 2 * 20 + 20 = 60.
    const float totalHeight = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
    std::vector<float> widths;
    float widest = 0;
    for (const auto& l : lines) {
        widths.push_back(font->LineWidth(l, weight) * scale);
        widest = std::max(widest, widths.back());
    }
    const glm::vec2 size(widest, totalHeight);
    // Text that is fully transparent still reports its size, so layouts do not depend on the
    // colour.
    if (!draw || style.color.a <= 0) return size;

    float blockTop = box.y + box.height;
    // In a box from 0 to 100 a block of 60 starts at 80 and ends at 20; a block taller than the
    // box sticks out equally at both ends.
    if (style.verticalAlign == TextVerticalAlign::Middle) blockTop = box.y + box.height * 0.5f + totalHeight * 0.5f;
    else if (style.verticalAlign == TextVerticalAlign::Bottom) blockTop = box.y + totalHeight;

    const float perPixel = Font::DistancePerPixel() / scale;  // field units per screen pixel
    const float soft = std::min(0.5f * perPixel, 0.25f);
    const float outlineWidth = std::clamp(style.outlineWidth, 0.0f, style.size / 6.0f);
    // The glyph's own contour is at 0.5, and an outline moves the outer edge down: 2 pixels at 0.1
    // units each give 0.3. The lower limit keeps the edge minus its softness above 0.
    const float outlineEdge = outlineWidth > 0 ? std::max(0.5f - outlineWidth * perPixel, soft + 0.02f) : 0.5f;

    auto emit = [&](glm::vec2 shift, const glm::vec4& color, const glm::vec4& outline) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const std::u32string& line = lines[li];
            float x = box.x;
            if (style.align == TextAlign::Center) x = box.x + (box.width - widths[li]) * 0.5f;
            else if (style.align == TextAlign::Right) x = box.x + box.width - widths[li];
            // The start is rounded to whole pixels before the shift is added, so a shadow keeps a
            // fractional offset from its text.
            x = std::round(x) + shift.x;
            const float baseline = std::round(blockTop - ascent - static_cast<float>(li) * lineHeight) + shift.y;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const GlyphInfo& g = font->Glyph(line[i], weight);
                // Glyphs without a width, such as a space, add no quad but still advance the pen.
                if (g.size.x > 0) {
                    const float left = x + g.offset.x * scale, top = baseline + g.offset.y * scale;
                    const float right = left + g.size.x * scale, bottom = top - g.size.y * scale;
                    Vertex2D v[4];
                    const glm::vec2 pos[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
                    const glm::vec2 uv[4] = {{g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}};
                    for (int k = 0; k < 4; ++k) {
                        v[k].position = pos[k];
                        v[k].uv = uv[k];
                        v[k].color = color;
                        v[k].color2 = outline;
                        v[k].shape = glm::vec4(soft, outlineEdge, 0, 0);
                        v[k].mode = 2;
                    }
                    AddQuad(v, kFontAtlas);
                }
                x += g.advance * scale;
                if (i + 1 < line.size()) x += font->Kerning(line[i], line[i + 1], weight) * scale;
            }
        }
    };
    // The shadow is emitted first so that the text covers it, and it uses one colour for body and
    // outline, giving a plain silhouette.
    if (style.shadowOffset != glm::vec2(0) && style.shadowColor.a > 0) emit(style.shadowOffset, style.shadowColor, style.shadowColor);
    emit(glm::vec2(0), style.color, outlineWidth > 0 ? style.outlineColor : style.color);
    return size;
}

glm::vec2 Painter2D::DrawText(std::string_view text, const ScreenRect& box, const TextStyle& style) {
    return LayoutText(text, box, style, true);
}

// The anchor acts as a box of zero size, so the alignment decides which side of the text touches
// it: centred text straddles anchor.x, and right-aligned text ends there.
glm::vec2 Painter2D::DrawText(std::string_view text, const glm::vec2& anchor, const TextStyle& style) {
    TextStyle unwrapped = style;
    unwrapped.wrap = false;
    return LayoutText(text, ScreenRect{anchor.x, anchor.y, 0, 0}, unwrapped, true);
}

// Runs the same layout as drawing but records no quads; a wrapWidth of 0 or less measures without
// wrapping, whatever the style says.
glm::vec2 Painter2D::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    TextStyle measured = style;
    measured.wrap = wrapWidth > 0;
    return LayoutText(text, ScreenRect{0, 0, wrapWidth, 0}, measured, false);
}

}  // namespace Engine
