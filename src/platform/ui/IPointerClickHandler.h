#pragma once
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Implemented by a component that wants to know when the pointer went down and up on it without dragging.
// The EventSystem calls it on active and enabled components only.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace Engine
