/*
 * Spawns groups on a timer and disposes of the ones that leave. Each frame compares the game clock
 * with the time of the next attempt; an attempt goes through only when the reception queue and the
 * room counts both leave space. On the exit side, AddGuest lists a leaving group and starts a
 * routine for it, which polls the group's distance to this object and destroys it on arrival. This
 * object's transform serves both sides, as parent of the spawned groups and as goal of the leaving
 * ones.
 */
#include "hotel/GuestManager.h"

#include <algorithm>
#include <cmath>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {

void GuestManager::Awake() {
    checkInReception = scene().FindObjectOfType<CheckInReception>();
    // A missing preference counts like a false one: the next spawn is then a couple at the first
    // guest's own point.
    if (!firstRoomPref || !firstRoomPref->Get()) isFirstGuest = true;
    guestGroups = {&coupleGroupTemplate, &familyGroupTemplate, &partyGroupTemplate};
    // Groups on their way out at once: a hotel's rooms emptying together and the queue sent away.
    guestGroupControllers.reserve(kLeavingReserved);
    // The groups are made under this object, and each one's guests holder moves here at its start.
    transform().ReserveChildren(transform().Children().size() + 2 * kLeavingReserved);
}

void GuestManager::Update() {
    if (scene().GetTime().GameTime() > lastSpawnedTime) SpawnGuest();
}

// A missing counter adds nothing. With all three missing the sum is 0, which stops every spawn.
int GuestManager::AvailableRooms() const {
    int sum = 0;
    for (const Quillon::PPrefInt* count : {normalRoomAvailableAmount.get(), familyRoomAvailableAmount.get(), partyRoomAvailableAmount.get()}) {
        if (count) sum += count->Get();
    }
    return sum;
}

void GuestManager::SpawnGuest() {
    // Moved on before any check, so a refused attempt waits the full delay too: at time 12 with a
    // delay of 3, the next one comes after 15.
    lastSpawnedTime = scene().GetTime().GameTime() + (gameConfigs ? gameConfigs->groupSpawningDelay : 0.0f);
    totalRoom = AvailableRooms();
    CheckInReception* desk = checkInReception.Get();
    if (!desk) return;
    const int waiting = desk->OccupiedCount();
    // Every waiting group already claims a room: with 3 rooms available and 3 groups waiting
    // nobody new comes, even if the queue has free slots.
    if (waiting >= totalRoom || waiting >= static_cast<int>(desk->waitingSlots.size())) return;

    const Engine::Prefab* chosen = nullptr;
    Engine::GameObject* place = nullptr;
    if (isFirstGuest) {
        chosen = &coupleGroupTemplate;
        place = firstGuestSpawningPoint.Get();
    } else {
        place = guestSpawningPoint.Get();
        const float draw = scene().GetRandom().Range(0.0f, 100.0f);
        // The draw spans 0 to 100, so the frequency is a percentage: at 5, draws up to 5 give a
        // VIP group.
        if (draw <= (gameConfigs ? gameConfigs->vipFrequency : 0.0f)) {
            chosen = &vipGroupTemplate;
        } else {
            const int index = scene().GetRandom().Range(0, static_cast<int>(guestGroups.size()));
            chosen = guestGroups[static_cast<std::size_t>(index)];
        }
    }
    if (!chosen || !*chosen || !place) {
        Engine::Log::Error("GuestManager '{}' cannot spawn: set every group template and both spawning points",
                           gameObject().Name());
        return;
    }
    const glm::vec3 at = place->transform().Position();
    Engine::GameObject& clone = scene().Instantiate(*chosen, at, glm::quat(1, 0, 0, 0), &transform());
    const glm::vec3 own = clone.transform().Position();
    clone.transform().SetPosition(glm::vec3(at.x, own.y, at.z));
    clone.SetActive(true);
    // Cleared only after a real spawn, so a refused attempt leaves the first guest still to come.
    isFirstGuest = false;
}

void GuestManager::AddGuest(GuestGroupController& guest) {
    if (Engine::GameObject* t = guest.Target()) t->transform().SetPosition(transform().Position());
    guestGroupControllers.emplace_back(&guest);
    StartRoutine(CR_RemoveOnArrival(&guest));
}

void GuestManager::RemoveGuest(GuestGroupController& guest) {
    auto& list = guestGroupControllers;
    // Also sweeps out entries whose group was destroyed elsewhere, since the routine ends without
    // delisting those.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& g) { return g.Get() == &guest || !g; }), list.end());
}

// AddGuest does not set currentGuestGroupList, so it must already point here at the routine's
// first check, or the watch ends at once.
Engine::Routine GuestManager::CR_RemoveOnArrival(Engine::Ref<GuestGroupController> guest) {
    while (true) {
        GuestGroupController* g = guest.Get();
        if (!g) co_return;  // destroyed elsewhere (a level unload)
        // The group has left the exit list for another one: it is no longer leaving.
        if (g->currentGuestGroupList.Get() != static_cast<IGuestGroupList*>(this)) co_return;
        const glm::vec3 groupPos = g->transform().Position();
        const glm::vec3 exitPos = transform().Position();
        // Height is ignored. Offsets of 0.3 and 0.3 give about 0.42 and count as arrived; 0.4 and
        // 0.4 give about 0.57 and do not.
        if (std::hypot(groupPos.x - exitPos.x, groupPos.z - exitPos.z) <= kExitDistance) {
            RemoveGuest(*g);
            scene().Destroy(&g->gameObject());
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Lodgecraft
