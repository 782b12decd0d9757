/*
 * Mixes two camera views by a share clamped to 0..1, so a curve that overshoots still ends at one
 * of them.
 */
#include "platform/camera/CameraState.h"

#include "platform/math/Math.h"

namespace Engine {

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float t) {
    t = Math::Clamp01(t);
    CameraState out;
    out.position = Math::Lerp(a.position, b.position, t);
    out.rotation = Math::Slerp(a.rotation, b.rotation, t);
    out.fieldOfView = Math::Lerp(a.fieldOfView, b.fieldOfView, t);
    return out;
}

}  // namespace Engine
