/*
 * Passes the fill amount on to the circle's image unclamped, and looks up the visibility
 * controller only if none was set beforehand.
 */
#include "idle_arcade/CircleProgressUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/visibility/CanvasGroupVisibility.h"

namespace Lodgecraft {

void CircleProgressUI::Awake() {
    if (!canvasGroupVisibility) canvasGroupVisibility = GetComponent<Quillon::CanvasGroupVisibility>();
}

void CircleProgressUI::SetCoreImageFillAmount(float amount) {
    if (core) core->SetFillAmount(amount);
}

}  // namespace Lodgecraft
