/*
 * Hands the editor-set frame rate to the scene's application settings once, at Awake, and sets the
 * vertical sync count to zero.
 */
#include "services/ads/FPSRequest.h"

#include "platform/core/Scene.h"
#include "platform/services/ApplicationSettings.h"

namespace Quillon::Utils {

void FPSRequest::Awake() {
    Engine::ApplicationSettings& settings = Engine::ApplicationSettings::Of(scene());
    settings.SetTargetFrameRate(targetFPS);
    settings.SetVSyncCount(0);
}

}  // namespace Quillon::Utils
