#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

// 8-bit RGBA pixels, the first row at the top (as image files keep them).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // (x, y) from the top left; outside reads transparent black.
    glm::vec4 Pixel(int x, int y) const;
    // (x, y) from the bottom left, as screen points are.
    glm::vec4 PixelFromBottom(int x, int y) const { return Pixel(x, height - 1 - y); }

    // Writes the colour channels only when `withAlpha` is false (screenshots).
    bool WritePng(const std::string& path, bool withAlpha = false, std::string* error = nullptr) const;
    static bool ReadPng(const std::string& path, Bitmap& out, std::string* error = nullptr);
};

}  // namespace Engine
