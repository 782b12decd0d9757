/*
 * Maps the number of listed items to grid cells and moves items between the list, the pool and
 * flight. The list works as a stack: its length picks the next cell and removals take the back, so
 * the filled cells keep no gaps. Removing hands an item to the caller's pool, while throwing only
 * unlists it, leaving it to the caller and the landing callback.
 */
#include "idle_arcade/SubBundle.h"

#include <algorithm>

#include "idle_arcade/StuffController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace IdleArcade {

namespace {
// Sizes below one cell would divide by zero; they lay out as one cell and hold nothing.
int AtLeastOne(int n) { return std::max(1, n); }
}  // namespace

// With a capacity of 0, IsFull holds even for an empty list.
int SubBundle::Capacity() const {
    if (size.x < 1 || size.y < 1 || size.z < 1) return 0;
    return size.x * size.y * size.z;
}

// With 3 columns and 2 rows a layer has 6 cells, so n = 8 gives layer 1, remainder 2, column 2,
// row 0.
glm::vec3 SubBundle::CellLocalPosition(int n) const {
    const int columns = AtLeastOne(size.x);
    const int perLayer = columns * AtLeastOne(size.y);
    const int layer = n / perLayer;
    const int r = n % perLayer;
    const int column = r % columns;
    const int row = r / columns;
    // Rows run along forward (z) with spacing.y, layers along up (y) with spacing.z.
    return glm::vec3(spacing.x * static_cast<float>(column), spacing.z * static_cast<float>(layer),
                     spacing.y * static_cast<float>(row));
}

// Without a direction object the local point is returned as if it were a world point.
glm::vec3 SubBundle::GetNextStuffPosition() const {
    const glm::vec3 local = CellLocalPosition(GetStuffListCount());
    return bundleDirectionObject ? bundleDirectionObject->TransformPoint(local) : local;
}

StuffController* SubBundle::LastStuff() const { return stuffList.empty() ? nullptr : stuffList.back().Get(); }

void SubBundle::AddStuff(StuffController* item) { stuffList.emplace_back(item); }

void SubBundle::RemoveStuffIfBundleIsFull(StuffController* item, StuffPool& pool) {
    if (!item) return;
    pool.emplace_back(item);
    // Deactivation also stops a flight, so the landing callback of an item pooled in mid-air does
    // not run.
    item->gameObject().SetActive(false);
}

bool SubBundle::RemoveLastStuff(StuffPool& pool) {
    glm::vec3 position;
    int value = 0;
    return RemoveLastStuff(position, value, pool);
}

// On false both outputs keep what the caller had in them.
bool SubBundle::RemoveLastStuff(glm::vec3& position, int& value, StuffPool& pool) {
    if (stuffList.empty()) return false;
    StuffController* item = stuffList.back().Get();
    stuffList.pop_back();
    if (!item) {
        // Destroyed from outside: nothing to report or to pool.
        position = bundleDirectionObject ? bundleDirectionObject->Position() : glm::vec3(0);
        value = 0;
        // The list did shrink, so this counts as a removal although the pool gained nothing.
        return true;
    }
    position = item->transform().Position();
    value = item->value;
    RemoveStuffIfBundleIsFull(item, pool);
    return true;
}

void SubBundle::RemoveAll(StuffPool& pool) {
    for (auto& item : stuffList) RemoveStuffIfBundleIsFull(item.Get(), pool);
    stuffList.clear();
    StopGlow();
}

void SubBundle::ThrowLastStuffTo(Engine::Transform* parent, const glm::vec3& destination,
                                 Engine::Transform* targetRotation, StuffController*& item,
                                 LandingCallback callback) {
    // Stays null for an empty grid, and becomes null for a listed item that was destroyed; the
    // callback runs in neither case.
    item = nullptr;
    if (stuffList.empty()) return;
    item = stuffList.back().Get();
    stuffList.pop_back();
    if (item) item->Throw(parent, destination, targetRotation, std::move(callback));
}

void SubBundle::ThrowFakeLastStuffTo(StuffController* item, Engine::Transform* parent, const glm::vec3& destination,
                                     Engine::Transform* targetRotation, LandingCallback callback) {
    if (!item) return;
    // With no listed item to copy, the spare one flies from wherever it is.
    if (StuffController* last = LastStuff()) {
        item->transform().SetPositionAndRotation(last->transform().Position(), last->transform().Rotation());
    }
    item->Throw(parent, destination, targetRotation, std::move(callback));
}

void SubBundle::PlayGlow() {
    if (moneyHighLightFX) moneyHighLightFX->Play();
}

void SubBundle::StopGlow() {
    if (moneyHighLightFX) moneyHighLightFX->Stop();
}

}  // namespace IdleArcade
