#pragma once
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"

namespace Engine {

// What the game asks of the frame loop's host: a target frame rate and vertical synchronisation.
// The window host reads them each frame; headless runs step at their fixed time and ignore them.
class ApplicationSettings : public SceneSystem {
public:
    // The scene's settings, added on first use (not from inside a system's hook).
    static ApplicationSettings& Of(Scene& scene) {
        if (auto* found = scene.GetSystem<ApplicationSettings>()) return *found;
        return scene.AddSystem<ApplicationSettings>();
    }

    // 0 or less: as fast as the host allows (or as the display, with vertical synchronisation).
    int TargetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { m_TargetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }
    // 0: off; n: wait for every n-th vertical blank. Negative values count as 0.
    int VSyncCount() const { return m_VSyncCount; }
    void SetVSyncCount(int count) { m_VSyncCount = count > 0 ? count : 0; }

private:
    int m_TargetFrameRate = -1;
    int m_VSyncCount = 1;
};

}  // namespace Engine
