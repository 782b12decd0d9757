#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"

namespace Engine {

class CameraBrain;
class Scene;
class VirtualCamera;

// Updates the scene's virtual cameras and then its camera brains once per frame, after every
// LateUpdate, so that cameras see where characters ended the frame. Add it while building the
// scene (CameraSystem::Of); cameras enabled earlier are found at its first frame.
class CameraSystem final : public SceneSystem {
public:
    // The scene's system, added when it has none. Call it while building the scene, never from
    // inside another system's hook.
    static CameraSystem& Of(Scene& scene);

    void OnAfterLateUpdate(Scene& scene) override;

    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void Register(CameraBrain& brain);
    // The enabled virtual cameras, in the order they were enabled. The list is the system's own,
    // made afresh by each call: read it before calling again.
    const std::vector<VirtualCamera*>& Cameras() const;

private:
    std::vector<Ref<VirtualCamera>> m_Cameras;
    std::vector<Ref<CameraBrain>> m_Brains;
    // Reused lists, so that a frame allocates nothing.
    mutable std::vector<VirtualCamera*> m_Enabled;
    std::vector<VirtualCamera*> m_Updating;
    std::vector<Ref<CameraBrain>> m_BrainsUpdating;
    bool m_Scanned = false;
};

}  // namespace Engine
