#pragma once
#include <memory>
#include <vector>

#include "characters/IGuestGroupList.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class GameObject;
}
namespace Quillon {
class PPrefBool;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft {

class CheckInReception;
class GuestGroupController;
struct GameConfigs;

// Spawns guest groups while the queue has room and there are rooms for them, and is the exit:
// groups that join it walk to its position and are destroyed there.
class GuestManager final : public Engine::Component, public IGuestGroupList {
public:
    // Editor-set.
    std::shared_ptr<const GameConfigs> gameConfigs;
    Engine::Ref<Engine::GameObject> guestSpawningPoint;
    Engine::Ref<Engine::GameObject> firstGuestSpawningPoint;
    std::shared_ptr<Quillon::PPrefInt> normalRoomAvailableAmount;
    std::shared_ptr<Quillon::PPrefInt> familyRoomAvailableAmount;
    std::shared_ptr<Quillon::PPrefInt> partyRoomAvailableAmount;
    Engine::Prefab coupleGroupTemplate;
    Engine::Prefab familyGroupTemplate;
    Engine::Prefab partyGroupTemplate;
    Engine::Prefab vipGroupTemplate;
    std::shared_ptr<Quillon::PPrefBool> firstRoomPref;

    Engine::Ref<CheckInReception> checkInReception;  // found at creation
    std::vector<Engine::Ref<GuestGroupController>> guestGroupControllers;  // on their way out
    static constexpr std::size_t kLeavingReserved = 64;
    int totalRoom = 0;  // available rooms seen by the last spawn attempt
    float lastSpawnedTime = 0;  // game time of the next spawn attempt
    bool isFirstGuest = false;
    std::vector<const Engine::Prefab*> guestGroups;  // couple, family, party

    void Awake() override;
    void Update() override;

    // The exit: sends the group here and removes it once it arrives.
    void AddGuest(GuestGroupController& guest) override;
    void RemoveGuest(GuestGroupController& guest) override;
    // One spawn attempt; the next one comes a spawning delay later either way.
    void SpawnGuest();

    // Horizontal distance to this object under which an arriving group is removed.
    static constexpr float kExitDistance = 0.5f;

private:
    Engine::Routine CR_RemoveOnArrival(Engine::Ref<GuestGroupController> guest);
    int AvailableRooms() const;
};

}  // namespace Lodgecraft
