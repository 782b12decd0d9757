#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Font.h"

namespace Engine {

// A rectangle in screen pixels, origin at the bottom left (as screen points are).
struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    glm::vec2 Center() const { return glm::vec2(x + width * 0.5f, y + height * 0.5f); }
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// A texture made by the renderer (Renderer::CreateTexture); 0 is none.
struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// Where a radial fill starts.
enum class FillOrigin { Bottom, Right, Top, Left };

// Shows `amount` (0..1) of a full turn, starting at `origin`, clockwise or not.
struct RadialFill {
    float amount = 1;
    FillOrigin origin = FillOrigin::Bottom;
    bool clockwise = true;
};

struct ImageStyle {
    float cornerRadius = 0;   // pixels; rounded rectangle
    bool ellipse = false;     // the ellipse inside the rectangle instead
    float borderWidth = 0;    // >0: only an outline this wide (a ring for ellipses)
    RadialFill fill;
    TextureHandle texture;    // multiplied with the colour
    glm::vec4 uvRect{0, 0, 1, 1};  // part of the texture: u, v, width, height
    float rotation = 0;       // degrees, counter-clockwise about the centre
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24;  // pixel height of a line (the font's ascent to descent)
    glm::vec4 color{1};
    FontWeight weight = FontWeight::Regular;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    float outlineWidth = 0;  // pixels, at most size / 6
    glm::vec4 outlineColor{0, 0, 0, 1};
    glm::vec2 shadowOffset{0};  // pixels; (0, 0) draws no shadow
    glm::vec4 shadowColor{0, 0, 0, 0.35f};
    bool wrap = false;         // break lines at spaces to fit the box width
    float lineSpacing = 1;
};

// One corner of a 2D quad as the renderer's 2D shader reads it.
struct Vertex2D {
    glm::vec2 position{0};  // pixels
    glm::vec2 uv{0};
    glm::vec2 local{0};     // pixels from the shape's centre, unrotated
    glm::vec4 color{1};
    glm::vec4 color2{0};    // text: outline colour
    glm::vec4 shape{0};     // shapes: half width, half height, corner radius, border; text: edge softness, outline edge
    glm::vec4 fill{0};      // fill amount, start angle (radians), direction (+1 counter-clockwise, -1 clockwise), ellipse flag
    float mode = 0;         // 0 shape, 1 textured shape, 2 text
};

// A run of indices drawn with one texture and one clip.
struct DrawCommand2D {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    TextureHandle texture;  // kFontAtlas: the glyph atlas
    bool clipped = false;
    ScreenRect clip;
};

// Records 2D drawing (the canvas, labels, debug text) for one frame as vertex lists, in painter's
// order. CPU only: tests can draw into one and look at what it holds; the renderer draws it on top
// of the scene.
class Painter2D {
public:
    static constexpr TextureHandle kFontAtlas{0xFFFFFFFFu};

    Painter2D();
    ~Painter2D();
    Painter2D(const Painter2D&) = delete;
    Painter2D& operator=(const Painter2D&) = delete;

    // Starts a frame of this many pixels: forgets what was drawn.
    void Begin(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    void DrawRect(const ScreenRect& rect, const glm::vec4& color, float cornerRadius = 0);
    void DrawImage(const ScreenRect& rect, const glm::vec4& color, const ImageStyle& style);
    void DrawCircle(const glm::vec2& center, float radius, const glm::vec4& color, const RadialFill& fill = {});
    void DrawRing(const glm::vec2& center, float radius, float width, const glm::vec4& color, const RadialFill& fill = {});
    // Lays the text out inside the box by the style's alignment; returns its size.
    glm::vec2 DrawText(std::string_view text, const ScreenRect& box, const TextStyle& style);
    // The text aligned at a point: the alignment says which of its edges (or centre) is there.
    glm::vec2 DrawText(std::string_view text, const glm::vec2& anchor, const TextStyle& style);
    // Width of the widest line and height of all lines; wrapWidth > 0 wraps as DrawText would.
    glm::vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0);

    // Later drawing shows only inside the rectangle (intersected with the enclosing clip).
    void PushClip(const ScreenRect& rect);
    void PopClip();

    const std::vector<Vertex2D>& Vertices() const { return m_Vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_Indices; }
    const std::vector<DrawCommand2D>& Commands() const { return m_Commands; }
    int QuadCount() const { return static_cast<int>(m_Indices.size() / 6); }

    // Loaded on first use; null (logged once) when no font is installed.
    Font* GetFont();
    // The font if text was ever drawn or measured, without loading it.
    Font* LoadedFont() const { return m_Font.get(); }

private:
    void AddQuad(const Vertex2D (&corners)[4], TextureHandle texture);
    void Command(TextureHandle texture);
    std::vector<std::u32string> Lines(std::u32string_view text, const TextStyle& style, float wrapWidth);
    glm::vec2 LayoutText(std::string_view text, const ScreenRect& box, const TextStyle& style, bool draw);

    int m_Width = 0;
    int m_Height = 0;
    std::vector<Vertex2D> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    std::vector<DrawCommand2D> m_Commands;
    std::vector<ScreenRect> m_Clips;
    std::unique_ptr<Font> m_Font;
    bool m_FontFailed = false;
};

}  // namespace Engine
