// The browser has no fontconfig: the page preloads DejaVu Sans at the path the desktop falls back
// to, so no family is looked up and Font::LoadSystem reads that file.
#include "platform/render/Font.h"

namespace Engine {

std::string Font::FindFontFile(const std::string&, bool) { return {}; }

}  // namespace Engine
