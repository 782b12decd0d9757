#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

namespace Engine {

// Colours are glm::vec4 (r, g, b, a) in 0..1, authored in sRGB like a colour picker shows them.

// 0xRRGGBB with a separate alpha.
inline glm::vec4 ColorFromHex(std::uint32_t rgb, float alpha = 1.0f) {
    return glm::vec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

inline glm::vec4 WithAlpha(glm::vec4 color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace Engine
