#pragma once
#include "platform/ui/LayoutGroup.h"

namespace Engine {

// Its children in a column, the first at the top.
class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace Engine
