/*
 * Infinity is refused like NaN, since isfinite rejects both.
 */
#include "platform/ui/Text.h"

#include <cmath>

namespace Engine {

void Text::SetFontSize(float size) {
    if (std::isfinite(size) && size > 0) m_FontSize = size;
}

}  // namespace Engine
