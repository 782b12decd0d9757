// Finding a font file by family through fontconfig (the desktop, in the window module, which installs
// it when it is loaded). The web build has no fontconfig: its page preloads the fallback file.
#include <fontconfig/fontconfig.h>

#include "platform/render/Font.h"

namespace Engine {

namespace {

std::string FindWithFontconfig(const std::string& family, bool bold) {
    std::string result;
    if (!FcInit()) return result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult fcResult = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &fcResult);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            result = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// Installed when the module is loaded, or at start where the window side is linked in
// (WindowFrontendEntry asks FontconfigLookupInstalled, so that this file is linked there too).
const bool kInstalled = [] {
    Font::SetFileFinder(&FindWithFontconfig);
    return true;
}();

}  // namespace

bool FontconfigLookupInstalled() { return kInstalled; }

}  // namespace Engine
