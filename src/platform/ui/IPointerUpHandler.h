#pragma once
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Implemented by a component that wants to know when the press that went down on it ended (or turned into a drag of another element).
// The EventSystem calls it on active and enabled components only.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace Engine
