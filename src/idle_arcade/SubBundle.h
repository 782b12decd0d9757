#pragma once
#include <deque>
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

using StuffPool = std::deque<Engine::Ref<StuffController>>;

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
