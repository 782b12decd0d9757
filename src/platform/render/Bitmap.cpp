/*
 * Reads single pixels from an RGBA byte buffer and moves the whole buffer to and from image files
 * through stb. Failures come back as false, with a message if the caller passed an error string.
 */
#include "platform/render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine {

glm::vec4 Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // Guards against a buffer shorter than width and height promise.
    if (i + 3 >= rgba.size()) return glm::vec4(0);
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

bool Bitmap::WritePng(const std::string& path, bool withAlpha, std::string* error) const {
    if (Empty() || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (error) *error = "nothing to write: the image is empty";
        return false;
    }
    int ok = 0;
    if (withAlpha) {
        ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    } else {
        // The writer expects tightly packed pixels, so dropping alpha needs a copy with three
        // bytes each.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (std::size_t p = 0, n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height); p < n; ++p) {
            rgb[p * 3] = rgba[p * 4];
            rgb[p * 3 + 1] = rgba[p * 4 + 1];
            rgb[p * 3 + 2] = rgba[p * 4 + 2];
        }
        ok = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    }
    if (!ok && error) *error = "cannot write '" + path + "': check that its folder exists and is writable";
    return ok != 0;
}

bool Bitmap::ReadPng(const std::string& path, Bitmap& out, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb convert any source layout, so the buffer holds w * h * 4
    // bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read '" + path + "' as an image: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason");
        return false;
    }
    // out is touched only after a successful load, so a failed read leaves it as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace Engine
