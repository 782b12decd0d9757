#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "idle_arcade/StuffController.h"
#include "platform/core/Ref.h"

namespace Engine {
class Transform;
class ParticleSystem;
}  // namespace Engine

namespace IdleArcade {

class StuffController;

// A pile's items put away, reused first in first out. A ring that only grows: items go in and
// out many times a second, and a deque would make and free a block every so many of them.
class StuffPool {
public:
    bool empty() const { return m_Count == 0; }
    std::size_t size() const { return m_Count; }
    const Engine::Ref<StuffController>& front() const { return m_Items[m_Head]; }
    void pop_front() {
        m_Items[m_Head] = nullptr;
        m_Head = (m_Head + 1) % m_Items.size();
        --m_Count;
    }
    void reserve(std::size_t count) {
        if (count > m_Items.size()) Grow(count);
    }
    void emplace_back(StuffController* item) {
        if (m_Count == m_Items.size()) Grow(std::max<std::size_t>(16, 2 * m_Items.size()));
        m_Items[(m_Head + m_Count) % m_Items.size()] = item;
        ++m_Count;
    }

private:
    void Grow(std::size_t size) {
        std::vector<Engine::Ref<StuffController>> grown(size);
        for (std::size_t i = 0; i < m_Count; ++i) grown[i] = std::move(m_Items[(m_Head + i) % m_Items.size()]);
        m_Items = std::move(grown);
        m_Head = 0;
    }

    std::vector<Engine::Ref<StuffController>> m_Items;
    std::size_t m_Head = 0;
    std::size_t m_Count = 0;
};

// One grid of a pile. Cells fill a layer column by column (x, along the direction object's right),
// row by row (y, along its forward), then the next layer above (z, along its up). Placement is a
// constant-time computation from the number of listed items.
class SubBundle {
public:
    Engine::Ref<Engine::Transform> bundleDirectionObject;  // origin, orientation and scale of the grid
    glm::ivec3 size{1, 1, 1};    // columns, rows, layers
    glm::vec3 spacing{1, 1, 1};  // column, row and layer pitch in the direction object's local units
    Engine::Ref<Engine::ParticleSystem> moneyHighLightFX;  // the grid's glow, made at start if wanted
    std::vector<Engine::Ref<StuffController>> stuffList;   // in placement order

    int Capacity() const;
    bool IsFull() const { return GetStuffListCount() >= Capacity(); }
    bool IsEmpty() const { return stuffList.empty(); }
    int GetStuffListCount() const { return static_cast<int>(stuffList.size()); }
    // The world point of the next free cell; a full grid yields a point in the layer above its top.
    glm::vec3 GetNextStuffPosition() const;
    // The local point of cell n (before the direction object's transform).
    glm::vec3 CellLocalPosition(int n) const;
    Engine::Transform* GetRotation() const { return bundleDirectionObject.Get(); }
    StuffController* LastStuff() const;

    void AddStuff(StuffController* item);
    // Pools and deactivates an item that a full grid does not keep (it does not test fullness).
    static void RemoveStuffIfBundleIsFull(StuffController* item, StuffPool& pool);
    // Takes the last listed item off into the pool (deactivated); returns false when empty.
    bool RemoveLastStuff(StuffPool& pool);
    bool RemoveLastStuff(glm::vec3& position, int& value, StuffPool& pool);
    void RemoveAll(StuffPool& pool);
    // Unlists the last item and throws it; `item` names it (null when the grid was empty).
    void ThrowLastStuffTo(Engine::Transform* parent, const glm::vec3& destination, Engine::Transform* targetRotation,
                          StuffController*& item, LandingCallback callback);
    // Puts a spare item exactly on the last listed one and throws it; the grid keeps its items.
    void ThrowFakeLastStuffTo(StuffController* item, Engine::Transform* parent, const glm::vec3& destination,
                              Engine::Transform* targetRotation, LandingCallback callback);

    void PlayGlow();
    void StopGlow();
};

}  // namespace IdleArcade
