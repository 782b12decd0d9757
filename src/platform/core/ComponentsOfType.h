#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Scene.h"

namespace Engine {

// Every T of the last scene asked about, active or not, in the scene's order, found again only
// after components were added or removed: for lookups made several times a frame (the main camera,
// the main light), where a scan of the whole scene each time showed in profiles.
template <class T>
class ComponentsOfType {
public:
    const std::vector<T*>& Of(const Scene& scene) {
        if (m_SceneId != scene.Id() || m_Serial != scene.ComponentSerial()) {
            m_SceneId = scene.Id();
            m_Serial = scene.ComponentSerial();
            scene.FindObjectsOfType(m_Found, true);
        }
        return m_Found;
    }

private:
    std::uint64_t m_SceneId = 0;
    std::uint64_t m_Serial = 0;
    std::vector<T*> m_Found;
};

}  // namespace Engine
