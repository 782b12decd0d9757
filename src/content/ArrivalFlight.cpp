/*
 * Decides at the start whether the flight is due, then runs it as a routine that takes the camera
 * out, over the points and back. The control block is set before the routine starts and released
 * after the blend back has ended.
 */
#include "content/ArrivalFlight.h"

#include "camera_flow/CamManager.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Lodgecraft::Content {

void ArrivalFlight::Start() {
    if (seen && seen->Get()) return;
    if (!CamManager::Instance() || flyOver.empty()) {
        if (seen) seen->Set(true);
        return;
    }
    m_Flying = true;
    if (isBlockPlayerControl) isBlockPlayerControl->Set(true);
    StartRoutine(CR_Fly());
}

Engine::Routine ArrivalFlight::CR_Fly() {
    CamManager* cams = CamManager::Instance();
    cams->SwitchToCam(cams->freeCam.Get(), blendSeconds);
    glm::vec3 from = player ? player->Position() : flyOver.front();
    for (const glm::vec3& to : flyOver) {
        // Fetched again after each wait, as the manager may have gone meanwhile; leaving the loop
        // still reaches the lines that release control.
        cams = CamManager::Instance();
        if (!cams) break;
        cams->MoveFreeCamTo(moveSeconds, from, to);
        // Covers the move and the hold: 1.2 + 1.5 = 2.7 seconds a point by default.
        co_await Engine::Seconds{moveSeconds + secondsPerPoint};
        from = to;
    }
    if ((cams = CamManager::Instance())) cams->SwitchToCam(cams->playerCam.Get(), blendSeconds);
    co_await Engine::Seconds{blendSeconds};
    if (seen) seen->Set(true);
    if (isBlockPlayerControl) isBlockPlayerControl->Set(false);
    m_Flying = false;
}

}  // namespace Lodgecraft::Content
