#pragma once
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Implemented by a component that wants to know when the pointer went down over it (or over a child without a handler).
// The EventSystem calls it on active and enabled components only.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace Engine
