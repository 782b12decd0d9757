#pragma once
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Implemented by a component that wants to know when its drag ended with the release of the pointer.
// The EventSystem calls it on active and enabled components only.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
