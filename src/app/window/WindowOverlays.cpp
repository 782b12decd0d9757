/*
 * Paints the pause screen, the ad banner and the full-screen ad panel straight onto a painter,
 * keeping no state between calls. One helper turns the screen size into a scale, and the two
 * full-screen drawings multiply their fixed sizes by such a scale. The banner takes none, as it
 * sizes its text and tag from its own area. Backgrounds are drawn before text, since later calls
 * cover earlier ones.
 */
#include "app/window/WindowOverlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/render/ColorUtils.h"
#include "platform/render/Painter2D.h"

namespace Lodgecraft::App {

namespace {

Engine::TextStyle Centred(float size, glm::vec4 color, bool bold) {
    Engine::TextStyle style;
    style.size = size;
    style.color = color;
    style.weight = bold ? Engine::FontWeight::Bold : Engine::FontWeight::Regular;
    style.align = Engine::TextAlign::Center;
    style.verticalAlign = Engine::TextVerticalAlign::Middle;
    return style;
}

}  // namespace

// A 1280 by 720 screen gives 720 / 540, about 1.33. A size of zero or less gives 1, so text and
// bars keep a usable size.
float WindowOverlays::PixelsPerUnit(glm::vec2 screenSize) {
    const float shorter = std::min(screenSize.x, screenSize.y);
    return shorter > 0 ? shorter / 540.0f : 1.0f;
}

void WindowOverlays::DrawPause(Engine::Painter2D& p, float ppu) {
    const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
    p.DrawRect({0, 0, w, h}, glm::vec4(0.06f, 0.05f, 0.14f, 0.62f));
    const glm::vec2 c(w * 0.5f, h * 0.5f);
    const float bar = 18 * ppu, gap = 16 * ppu, tall = 64 * ppu;
    p.DrawRect({c.x - gap * 0.5f - bar, c.y + 40 * ppu, bar, tall}, glm::vec4(1), bar * 0.35f);
    p.DrawRect({c.x + gap * 0.5f, c.y + 40 * ppu, bar, tall}, glm::vec4(1), bar * 0.35f);
    p.DrawText("Paused", glm::vec2(c.x, c.y), Centred(44 * ppu, glm::vec4(1), true));
    p.DrawText("Tap or press Esc to play on", glm::vec2(c.x, c.y - 48 * ppu), Centred(20 * ppu, glm::vec4(1, 1, 1, 0.85f), false));
}

void WindowOverlays::DrawBanner(Engine::Painter2D& p, const Engine::ScreenRect& area, std::string_view label) {
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(area.width > 0) || !(area.height > 0)) return;
    p.DrawRect(area, Engine::ColorFromHex(0xFFFFFF, 0.96f));
    p.DrawRect({area.x, area.y + area.height - 2, area.width, 2}, Engine::ColorFromHex(0xD8D2C8));
    // The tag is 0.9 of the height wide but at most a fifth of the banner: 320 by 50 gives min(45,
    // 64) = 45.
    const float tagW = std::min(area.height * 0.9f, area.width * 0.2f);
    p.DrawRect({area.x + 6, area.y + area.height - 6 - area.height * 0.3f, tagW, area.height * 0.3f}, Engine::ColorFromHex(0xFFC83D),
               area.height * 0.06f);
    p.DrawText("AD", glm::vec2(area.x + 6 + tagW * 0.5f, area.y + area.height - 6 - area.height * 0.15f),
               Centred(area.height * 0.22f, Engine::ColorFromHex(0x3B3656), true));
    p.DrawText(label, area, Centred(area.height * 0.34f, Engine::ColorFromHex(0x3B3656), false));
}

void WindowOverlays::DrawInterstitial(Engine::Painter2D& p, std::string_view label, double secondsLeft,
                                      const Engine::ScreenRect& close, float ppu) {
    const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
    p.DrawRect({0, 0, w, h}, Engine::ColorFromHex(0x2B2740));
    p.DrawText(label, glm::vec2(w * 0.5f, h * 0.5f + 20 * ppu), Centred(34 * ppu, glm::vec4(1), true));
    // Rounding up shows 5 for 4.2 seconds left, and 0 only once the time has run out; negative
    // times count as 0.
    const int seconds = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0)));
    p.DrawText(fmt::format("closes in {} s", seconds), glm::vec2(w * 0.5f, h * 0.5f - 24 * ppu),
               Centred(18 * ppu, glm::vec4(1, 1, 1, 0.75f), false));
    Engine::ImageStyle round;
    round.ellipse = true;
    p.DrawImage(close, glm::vec4(1, 1, 1, 0.9f), round);
    p.DrawText("X", close, Centred(close.height * 0.5f, Engine::ColorFromHex(0x2B2740), true));
}

}  // namespace Lodgecraft::App
