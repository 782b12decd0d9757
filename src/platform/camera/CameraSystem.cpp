/*
 * Keeps weak lists of virtual cameras and brains and updates them after every LateUpdate, cameras
 * first, so that a brain blends states of the same frame. Objects register themselves, and a
 * single scan on the first frame picks up the rest.
 */
#include "platform/camera/CameraSystem.h"

#include <algorithm>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"

namespace Engine {

CameraSystem& CameraSystem::Of(Scene& scene) {
    if (auto* system = scene.GetSystem<CameraSystem>()) return *system;
    return scene.AddSystem<CameraSystem>();
}

void CameraSystem::Register(VirtualCamera& camera) {
    // Repeated registration is harmless and keeps the original place in the order.
    for (const auto& c : m_Cameras) {
        if (c.Get() == &camera) return;
    }
    m_Cameras.emplace_back(&camera);
}

void CameraSystem::Unregister(VirtualCamera& camera) {
    m_Cameras.erase(std::remove_if(m_Cameras.begin(), m_Cameras.end(), [&](const Ref<VirtualCamera>& c) { return c.Get() == &camera; }),
                    m_Cameras.end());
}

void CameraSystem::Register(CameraBrain& brain) {
    for (const auto& b : m_Brains) {
        if (b.Get() == &brain) return;
    }
    m_Brains.emplace_back(&brain);
}

const std::vector<VirtualCamera*>& CameraSystem::Cameras() const {
    // Refills one shared list, so an earlier result changes under its reader.
    m_Enabled.clear();
    for (const auto& c : m_Cameras) {
        if (c && c->IsActiveAndEnabled()) m_Enabled.push_back(c.Get());
    }
    return m_Enabled;
}

void CameraSystem::OnAfterLateUpdate(Scene& scene) {
    if (!m_Scanned) {
        // Cameras enabled before the system was added did not register.
        m_Scanned = true;
        for (VirtualCamera* c : scene.FindObjectsOfType<VirtualCamera>()) {
            if (c->IsActiveAndEnabled()) Register(*c);
        }
        for (CameraBrain* b : scene.FindObjectsOfType<CameraBrain>()) Register(*b);
    }
    // Drops entries whose object no longer exists; disabled ones stay and are filtered when used.
    m_Cameras.erase(std::remove_if(m_Cameras.begin(), m_Cameras.end(), [](const Ref<VirtualCamera>& c) { return !c; }), m_Cameras.end());
    m_Brains.erase(std::remove_if(m_Brains.begin(), m_Brains.end(), [](const Ref<CameraBrain>& b) { return !b; }), m_Brains.end());

    const float dt = scene.GetTime().DeltaTime();
    // Cameras and brains may register others while updating: walk copies.
    m_Updating = Cameras();
    for (VirtualCamera* c : m_Updating) c->UpdateCameraState(dt);
    m_BrainsUpdating = m_Brains;
    for (const auto& b : m_BrainsUpdating) {
        // Checked again here, since an earlier update in this frame may have disabled or destroyed
        // the brain.
        if (b && b->IsActiveAndEnabled()) b->UpdateBrain(dt);
    }
}

}  // namespace Engine
