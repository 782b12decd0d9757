#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

enum class FontWeight { Regular, Bold };

// One glyph in the atlas. Metrics are in pixels of the bake size; y goes up from the baseline.
struct GlyphInfo {
    glm::vec2 uvMin{0};  // atlas texture coordinates (v down the atlas rows)
    glm::vec2 uvMax{0};
    glm::vec2 offset{0};  // left and top edge of the bitmap from the pen on the baseline
    glm::vec2 size{0};    // bitmap size (0 for blanks)
    float advance = 0;
};

// The game's typeface (DejaVu Sans, regular and bold) as signed-distance glyphs in one R8 atlas,
// made on demand. CPU only, so text can be measured without a window; the renderer uploads the
// atlas whenever AtlasVersion() changes.
class Font {
public:
    static constexpr float kBakeSize = 48;      // pixel height glyphs are rendered at
    static constexpr int kPadding = 8;          // distance field reach around each glyph, atlas pixels
    static constexpr int kOnEdge = 128;         // atlas value on the outline
    static constexpr int kAtlasSize = 1024;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans found through fontconfig. Null (and the reason in `error`) when it is missing.
    static std::unique_ptr<Font> LoadSystem(std::string* error = nullptr);
    static std::unique_ptr<Font> LoadFiles(const std::string& regularPath, const std::string& boldPath,
                                           std::string* error = nullptr);
    // The file the installed finder picks for a family; empty when nothing matches or no finder is
    // installed (the browser, a headless run: LoadSystem then reads DejaVu Sans where Debian puts it).
    static std::string FindFontFile(const std::string& family, bool bold);
    // The window module installs its fontconfig lookup here, so that the engine links no fontconfig.
    using FileFinder = std::string (*)(const std::string& family, bool bold);
    static void SetFileFinder(FileFinder finder);
    static std::u32string DecodeUtf8(std::string_view text);

    // Makes the glyph if needed; a character the font lacks shows as '?'.
    const GlyphInfo& Glyph(char32_t codepoint, FontWeight weight);
    float Kerning(char32_t left, char32_t right, FontWeight weight) const;
    float Ascent(FontWeight weight) const;
    float Descent(FontWeight weight) const;  // negative: below the baseline
    float LineGap(FontWeight weight) const;
    float LineHeight(FontWeight weight) const { return Ascent(weight) - Descent(weight) + LineGap(weight); }
    // Width of a single line at the bake size.
    float LineWidth(std::u32string_view line, FontWeight weight);

    const std::vector<std::uint8_t>& AtlasPixels() const { return m_Atlas; }
    std::uint64_t AtlasVersion() const { return m_AtlasVersion; }
    // Distance-field units (0..1 of the texture value) per atlas pixel.
    static constexpr float DistancePerPixel() { return (static_cast<float>(kOnEdge) / kPadding) / 255.0f; }

private:
    struct Face;
    Font() = default;
    void ResetAtlas();

    std::unique_ptr<Face> m_Faces[2];
    std::unordered_map<std::uint64_t, GlyphInfo> m_Glyphs;
    std::vector<std::uint8_t> m_Atlas;
    std::uint64_t m_AtlasVersion = 1;
    int m_PenX = 1, m_PenY = 1, m_ShelfHeight = 0;
    bool m_WarnedFull = false;
};

// Desktop window side only: true once the fontconfig lookup is installed as the FileFinder.
bool FontconfigLookupInstalled();

}  // namespace Engine
