#pragma once
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Implemented by a component that wants to know when the pointer moved during its drag (delta is the movement).
// The EventSystem calls it on active and enabled components only.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace Engine
