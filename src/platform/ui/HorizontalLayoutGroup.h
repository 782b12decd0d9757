#pragma once
#include "platform/ui/LayoutGroup.h"

namespace Engine {

// Its children in a row, the first on the left.
class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

}  // namespace Engine
