/*
 * Loads a regular and a bold face and turns their characters into distance-field bitmaps the first
 * time each is asked for. LoadSystem picks the paths, LoadFiles reads both faces and empties the
 * atlas, and from then on Glyph fills it from left to right in shelves. The glyph map, the pen and
 * the atlas pixels belong together and are reset together by ResetAtlas. Measuring a line goes
 * through Glyph too, so it can also change the atlas and its version.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/core/Log.h"

namespace Engine {

struct Font::Face {
    // stb_truetype keeps a pointer into these bytes instead of copying them, so they must stay
    // unchanged for as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to bake pixels
    float ascent = 0, descent = 0, lineGap = 0;
};

namespace {
// An empty file counts as a failure, so a true result means there is at least one byte to parse.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}
}  // namespace

// Defined here because the header only declares Face, and destroying a unique_ptr needs the
// complete type.
Font::~Font() = default;

namespace {
// A constant initialiser is applied before any start-up code runs, so a finder installed by
// another file's static initialiser is not overwritten by this null.
Font::FileFinder g_FileFinder = nullptr;
}  // namespace

void Font::SetFileFinder(FileFinder finder) { g_FileFinder = finder; }

std::string Font::FindFontFile(const std::string& family, bool bold) { return g_FileFinder ? g_FileFinder(family, bold) : std::string(); }

std::unique_ptr<Font> Font::LoadSystem(std::string* error) {
    std::string regular = FindFontFile("DejaVu Sans", false);
    std::string bold = FindFontFile("DejaVu Sans", true);
    // An empty answer from the finder, or no finder at all, leads to the fixed Debian path.
    if (regular.empty()) regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (bold.empty()) bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return LoadFiles(regular, bold, error);
}

// Gives a font with both faces ready, or null with the reason in error if one is passed. The
// half-built font is freed on each early return.
std::unique_ptr<Font> Font::LoadFiles(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    const std::string paths[2] = {regularPath, boldPath};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        // A missing bold face falls back to the regular one.
        const std::string& path = (i == 1 && !ReadFile(paths[1], face->data)) ? paths[0] : paths[i];
        // When the bold file was read just above, data is already filled and this does not read
        // again. When that read failed, path names the regular file, which is loaded a second time
        // as the bold face.
        if (face->data.empty() && !ReadFile(path, face->data)) {
            if (error) *error = "Cannot read the font file '" + path + "': install fonts-dejavu-core";
            return nullptr;
        }
        // A font collection holds several fonts in one file; this takes the first. A negative
        // offset means the bytes are not a font stb_truetype knows.
        const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            if (error) *error = "The font file '" + path + "' is not a TrueType font: install fonts-dejavu-core";
            return nullptr;
        }
        // The scale makes ascent minus descent equal the bake size. With an ascent of 1900 and a
        // descent of -500 font units it is 48 / 2400 = 0.02, giving 38 and -10 pixels.
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        face->ascent = static_cast<float>(ascent) * face->scale;
        face->descent = static_cast<float>(descent) * face->scale;
        face->lineGap = static_cast<float>(gap) * face->scale;
        font->m_Faces[i] = std::move(face);
    }
    font->ResetAtlas();
    return font;
}

// Malformed bytes become '?' instead of failing the whole text. For the bytes C3 A9 the lead gives
// 3 and one extra byte, then (3 << 6) | 0x29 = 0xE9, which is 'é'.
std::u32string Font::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) { cp = c; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; extra = 3; }
        else { out.push_back(U'?'); ++i; continue; }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut off at the end
            out.push_back(U'?');
            break;
        }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 0x2) { bad = true; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips the lead byte alone, so the byte that broke the sequence is decoded on its own: C3
        // 41 gives "?A".
        if (bad) { out.push_back(U'?'); ++i; continue; }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Forgets every glyph, so references returned by Glyph before this are dangling afterwards. The
// pen starts at 1 to leave an empty border, and the new version tells the renderer to upload
// again.
void Font::ResetAtlas() {
    m_Atlas.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    m_Glyphs.clear();
    m_PenX = 1;
    m_PenY = 1;
    m_ShelfHeight = 0;
    ++m_AtlasVersion;
}

// The returned reference survives later insertions, as unordered_map does not move its elements,
// but not an atlas reset. Copy the GlyphInfo if you need it across another call.
const GlyphInfo& Font::Glyph(char32_t codepoint, FontWeight weight) {
    const int w = weight == FontWeight::Bold ? 1 : 0;
    // The weight sits above the 32 bits of the codepoint, so bold 'A' is 0x100000041 and cannot
    // clash with regular 'A' at 0x41.
    const std::uint64_t key = (static_cast<std::uint64_t>(w) << 32) | codepoint;
    if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return it->second;

    Face& face = *m_Faces[w];
    int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
    // Index 0 is the font's missing glyph. The '?' result is cached under the missing character's
    // key and shares its atlas area; excluding '?' itself ends the recursion.
    if (glyph == 0 && codepoint != U'?') {
        const GlyphInfo fallback = Glyph(U'?', weight);
        return m_Glyphs.emplace(key, fallback).first->second;
    }
    GlyphInfo info;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &lsb);
    info.advance = static_cast<float>(advance) * face.scale;

    int gw = 0, gh = 0, xoff = 0, yoff = 0;
    // The value falls by 128 / 8 = 16 per pixel away from the outline, so it reaches 0 just at the
    // edge of the padding. DistancePerPixel must match this slope.
    unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, glyph, kPadding, static_cast<unsigned char>(kOnEdge),
                                           static_cast<float>(kOnEdge) / kPadding, &gw, &gh, &xoff, &yoff);
    // A blank such as a space has no bitmap: it keeps size 0 and its advance, and is cached like
    // the rest.
    if (sdf && gw > 0 && gh > 0) {
        // The extra pixel keeps neighbours apart when the texture is filtered. With the pen at
        // 1000, a glyph 30 wide would need 1031 of 1024 columns, so it opens a new shelf below the
        // tallest glyph of this one.
        if (m_PenX + gw + 1 > kAtlasSize) {
            m_PenX = 1;
            m_PenY += m_ShelfHeight + 1;
            m_ShelfHeight = 0;
        }
        if (m_PenY + gh + 1 > kAtlasSize) {
            // Full: start over. Text drawn earlier this frame may show wrong glyphs for one frame.
            if (!m_WarnedFull) Log::Warning("The glyph atlas is full and was cleared; that many glyphs look better with fewer sizes of text");
            m_WarnedFull = true;
            stbtt_FreeSDF(sdf, nullptr);
            ResetAtlas();
            return Glyph(codepoint, weight);
        }
        for (int y = 0; y < gh; ++y) {
            std::copy_n(sdf + static_cast<std::ptrdiff_t>(y) * gw, gw,
                        m_Atlas.begin() + static_cast<std::ptrdiff_t>(m_PenY + y) * kAtlasSize + m_PenX);
        }
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        info.uvMin = glm::vec2(static_cast<float>(m_PenX) * inv, static_cast<float>(m_PenY) * inv);
        info.uvMax = glm::vec2(static_cast<float>(m_PenX + gw) * inv, static_cast<float>(m_PenY + gh) * inv);
        // stb_truetype measures yoff downwards from the baseline, so a bitmap starting 40 pixels
        // above it has yoff -40 and gets offset 40 here.
        info.offset = glm::vec2(static_cast<float>(xoff), static_cast<float>(-yoff));
        info.size = glm::vec2(static_cast<float>(gw), static_cast<float>(gh));
        m_PenX += gw + 1;
        m_ShelfHeight = std::max(m_ShelfHeight, gh);
        ++m_AtlasVersion;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return m_Glyphs.emplace(key, info).first->second;
}

// Reads the face directly and does not touch the atlas, which is why it can be const.
float Font::Kerning(char32_t left, char32_t right, FontWeight weight) const {
    const Face& face = *m_Faces[weight == FontWeight::Bold ? 1 : 0];
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left), static_cast<int>(right))) *
           face.scale;
}

float Font::Ascent(FontWeight weight) const { return m_Faces[weight == FontWeight::Bold ? 1 : 0]->ascent; }
float Font::Descent(FontWeight weight) const { return m_Faces[weight == FontWeight::Bold ? 1 : 0]->descent; }
float Font::LineGap(FontWeight weight) const { return m_Faces[weight == FontWeight::Bold ? 1 : 0]->lineGap; }

// Adds each advance, and kerning between neighbours only, so a line of three characters gets two
// kerning steps and an empty line is 0 wide.
float Font::LineWidth(std::u32string_view line, FontWeight weight) {
    float width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        width += Glyph(line[i], weight).advance;
        if (i + 1 < line.size()) width += Kerning(line[i], line[i + 1], weight);
    }
    return width;
}

}  // namespace Engine
