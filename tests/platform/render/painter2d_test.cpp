/*
 * Tests the 2D painter, which turns shapes and text into quads and groups them into draw commands,
 * and the font that supplies its glyphs. A frame starts with Begin(), which clears the quads and
 * commands of the last one, so several tests call it again to compare two drawings. The checks
 * read the raw vertices and commands, with no window or graphics device needed. Coordinates run
 * upward in y, so a box's top is its y plus its height. The text tests use the system font and
 * therefore allow some pixels of tolerance.
 */
#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Painter2D.h"

using namespace Engine;

namespace {

struct Box2 {
    // Starts inside out, so the first vertex replaces both corners. It stays inside out if no
    // vertex matches.
    glm::vec2 min{1e9f}, max{-1e9f};
};

Box2 TextBox(const Painter2D& p) {
    Box2 b;
    for (const Vertex2D& v : p.Vertices()) {
        if (v.mode != 2) continue;
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

}  // namespace

TEST(Painter2D, ARectIsOneQuadWithItsSizeAndAHeldCornerRadius) {
    Painter2D p;
    p.Begin(800, 600);
    p.DrawRect(ScreenRect{10, 20, 100, 40}, glm::vec4(1, 0, 0, 1), 50);
    ASSERT_EQ(p.QuadCount(), 1);
    ASSERT_EQ(p.Commands().size(), 1u);
    const Vertex2D& v = p.Vertices()[0];
    // Half width, half height, corner radius, outline width: 100 / 2, 40 / 2, and the 50 asked for
    // held to 20. An outline of 0 means filled.
    EXPECT_EQ(v.shape, glm::vec4(50, 20, 20, 0));  // the radius is held to half the height
    EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
    // The quad reaches a pixel past the rectangle for the soft edge.
    EXPECT_FLOAT_EQ(v.position.x, 9);
    EXPECT_FLOAT_EQ(v.position.y, 19);
    // Nothing for empty or invisible rectangles, and Begin forgets the frame.
    p.DrawRect(ScreenRect{0, 0, 0, 10}, glm::vec4(1));
    p.DrawRect(ScreenRect{0, 0, 10, 10}, glm::vec4(1, 1, 1, 0));
    // Neither a zero width nor a zero alpha adds a quad.
    EXPECT_EQ(p.QuadCount(), 1);
    p.Begin(800, 600);
    EXPECT_EQ(p.QuadCount(), 0);
    EXPECT_TRUE(p.Commands().empty());
}

TEST(Painter2D, RadialFillsCarryTheirAmountStartAndTurn) {
    Painter2D p;
    p.Begin(100, 100);
    RadialFill fill;
    fill.amount = 0.25f;
    fill.origin = FillOrigin::Top;
    fill.clockwise = true;
    p.DrawRing({50, 50}, 20, 5, glm::vec4(1), fill);
    const Vertex2D& v = p.Vertices()[0];
    EXPECT_FLOAT_EQ(v.fill.x, 0.25f);
    // Angles run counter-clockwise from the right, so the top is a quarter turn. The -1 in z then
    // turns the fill clockwise.
    EXPECT_FLOAT_EQ(v.fill.y, glm::half_pi<float>());
    EXPECT_FLOAT_EQ(v.fill.z, -1);
    EXPECT_FLOAT_EQ(v.fill.w, 1);   // an ellipse
    EXPECT_FLOAT_EQ(v.shape.w, 5);  // only the outline
    fill.amount = 0;
    p.DrawCircle({50, 50}, 20, glm::vec4(1), fill);
    // Still the ring's quad alone: a fill amount of 0 draws nothing.
    EXPECT_EQ(p.QuadCount(), 1);
}

TEST(Painter2D, TexturesAndClipsSplitTheDrawingIntoCommandsInOrder) {
    LogCapture log;
    Painter2D p;
    p.Begin(100, 100);
    p.DrawRect(ScreenRect{0, 0, 10, 10}, glm::vec4(1));
    p.DrawRect(ScreenRect{10, 0, 10, 10}, glm::vec4(1));
    ImageStyle image;
    image.texture = TextureHandle{3};
    p.DrawImage(ScreenRect{0, 0, 10, 10}, glm::vec4(1), image);
    p.PushClip(ScreenRect{0, 0, 50, 50});
    p.PushClip(ScreenRect{25, 25, 50, 50});
    // This rectangle lies outside the clip, yet it is still recorded: the command carries the
    // clip, and the painter does not drop the quad.
    p.DrawRect(ScreenRect{0, 0, 10, 10}, glm::vec4(1));
    p.PopClip();
    p.PopClip();
    // One pop more than there were pushes: it logs a warning and the painter carries on.
    p.PopClip();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    ASSERT_EQ(p.Commands().size(), 3u);
    // Two rectangles with the same texture and clip share a command, at six indices each.
    EXPECT_EQ(p.Commands()[0].indexCount, 12u);
    EXPECT_EQ(p.Commands()[1].texture, TextureHandle{3});
    const DrawCommand2D& clipped = p.Commands()[2];
    EXPECT_TRUE(clipped.clipped);
    // Nested clips intersect.
    EXPECT_FLOAT_EQ(clipped.clip.x, 25);
    // 0..50 and 25..75 overlap in 25..50.
    EXPECT_FLOAT_EQ(clipped.clip.width, 25);
    // 12 indices from the first command and 6 from the image come before it.
    EXPECT_EQ(clipped.firstIndex, 18u);
}

TEST(Font, DecodesUtf8AndMarksBrokenBytes) {
    EXPECT_EQ(Font::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), std::u32string(U"A\u00E9\u20AC"));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(Font::DecodeUtf8("\xFF" "b"), std::u32string(U"?b"));
    // The two bytes of an unfinished three-byte character give one mark, not two.
    EXPECT_EQ(Font::DecodeUtf8("a\xE2\x82"), std::u32string(U"a?"));  // cut off
    // The bracket cannot continue the sequence, so only the lead byte is replaced and the bracket
    // is kept.
    EXPECT_EQ(Font::DecodeUtf8("\xC3(" ), std::u32string(U"?("));
    EXPECT_TRUE(Font::DecodeUtf8("").empty());
}

TEST(Font, TheSystemFontIsFoundAndItsGlyphsGoIntoTheAtlasOnce) {
    std::string error;
    auto font = Font::LoadSystem(&error);
    // Fatal, since everything below uses the font. The machine running the test must have one.
    ASSERT_TRUE(font) << error;
    const std::uint64_t version = font->AtlasVersion();
    const GlyphInfo& a = font->Glyph(U'A', FontWeight::Regular);
    EXPECT_GT(a.size.x, 0);
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(font->AtlasVersion(), version);
    const std::uint64_t after = font->AtlasVersion();
    font->Glyph(U'A', FontWeight::Regular);
    // An unchanged version shows that the second request found the glyph in the atlas and added
    // nothing.
    EXPECT_EQ(font->AtlasVersion(), after);
    // Blanks have an advance and no bitmap; a character the font lacks shows as '?'.
    EXPECT_EQ(font->Glyph(U' ', FontWeight::Regular).size.x, 0);
    EXPECT_GT(font->Glyph(U' ', FontWeight::Regular).advance, 0);
    EXPECT_EQ(font->Glyph(U'\U0010FFFD', FontWeight::Bold).advance, font->Glyph(U'?', FontWeight::Bold).advance);
    EXPECT_GT(font->LineWidth(U"Bold", FontWeight::Bold), font->LineWidth(U"Bold", FontWeight::Regular));
}

TEST(Painter2D, TextIsMeasuredByItsGlyphsLinesAndWrapping) {
    Painter2D p;
    TextStyle style;
    style.size = 32;
    const glm::vec2 wide = p.MeasureText("WWWW", style);
    const glm::vec2 narrow = p.MeasureText("iiii", style);
    EXPECT_GT(wide.x, narrow.x * 2);
    EXPECT_NEAR(wide.y, 32, 0.5f);
    const glm::vec2 two = p.MeasureText("one\ntwo", style);
    // Two lines must come to at least 57.6, which leaves room for a line spacing a little under
    // the font size.
    EXPECT_GT(two.y, 32 * 1.8f);
    // Wrapping at a width breaks at spaces and keeps every line within it.
    const glm::vec2 wrapped = p.MeasureText("the quick brown fox jumps", style, 150);
    EXPECT_LE(wrapped.x, 150);
    // More than 80 high at size 32, so the text must have broken into at least three lines.
    EXPECT_GT(wrapped.y, 32 * 2.5f);
    EXPECT_EQ(p.MeasureText("", style), glm::vec2(0));
    // Doubling the size doubles the width.
    style.size = 64;
    EXPECT_NEAR(p.MeasureText("WWWW", style).x, wide.x * 2, 1.0f);
}

TEST(Painter2D, AlignedTextSitsAroundItsAnchor) {
    Painter2D p;
    p.Begin(400, 400);
    TextStyle style;
    style.size = 30;
    style.align = TextAlign::Center;
    style.verticalAlign = TextVerticalAlign::Middle;
    const glm::vec2 size = p.DrawText("$250", glm::vec2(200, 200), style);
    // Four characters, so at least four quads. With none, the box below would be inside out.
    ASSERT_GT(p.QuadCount(), 3);
    const Box2 b = TextBox(p);
    EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 200, 4);
    EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 200, 6);
    // Glyph quads reach past the glyph by the atlas padding on both sides, scaled from the bake
    // size to 30, with one pixel more for rounding.
    EXPECT_LE(b.max.x - b.min.x, size.x + 2.0f * static_cast<float>(Font::kPadding) * 30 / Font::kBakeSize + 1);

    // Left and top alignment in a box: the text starts at the box's left and hangs from its top.
    p.Begin(400, 400);
    style.align = TextAlign::Left;
    style.verticalAlign = TextVerticalAlign::Top;
    p.DrawText("Hotel", ScreenRect{50, 100, 300, 200}, style);
    const Box2 left = TextBox(p);
    EXPECT_NEAR(left.min.x, 50, 8);
    // The box's top is at 100 + 200 = 300. The glyphs must end just around it, which a text hung
    // from y 100 would not.
    EXPECT_LT(left.max.y, 300 + 6);
    EXPECT_GT(left.max.y, 300 - 12);
}

TEST(Painter2D, OutlinesAndShadowsAddTheirOwnGlyphs) {
    Painter2D p;
    p.Begin(400, 400);
    TextStyle style;
    p.DrawText("ab", glm::vec2(0, 0), style);
    const int plain = p.QuadCount();
    p.Begin(400, 400);
    style.shadowOffset = {2, -2};
    style.outlineWidth = 2;
    p.DrawText("ab", glm::vec2(0, 0), style);
    // Shadow and outline together cost one extra quad per glyph, not two.
    EXPECT_EQ(p.QuadCount(), plain * 2);
    // The outline edge lies outside the glyph edge (below 0.5 in the distance field).
    EXPECT_LT(p.Vertices().back().shape.y, 0.5f);
}
