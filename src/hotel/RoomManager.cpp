/*
 * Keeps the room counters in step by listening to the rooms' events instead of recounting. Awake
 * collects the rooms under the map, zeroes the counters and then subscribes, so only changes fired
 * after that are counted. The two finders bypass the counters: they walk the collected list and
 * read each room's current flags.
 */
#include "hotel/RoomManager.h"

#include "framework/persistent/PPrefInt.h"
#include "hotel/RoomController.h"
#include "platform/core/GameObject.h"

namespace Lodgecraft {

void RoomManager::Awake() {
    roomControllers.clear();
    if (Engine::GameObject* m = map.Get()) {
        for (RoomController* room : m->GetComponentsInChildren<RoomController>(true)) roomControllers.emplace_back(room);
    }
    // Values left from an earlier run would otherwise be added to: a stored 3 and three rooms
    // unlocking again would read 6.
    for (Quillon::PPrefInt* count : {normalTotal.get(), familyTotal.get(), partyTotal.get(), normalAvailableAmount.get(),
                                     familyAvailableAmount.get(), partyAvailableAmount.get()}) {
        if (count) count->Set(0);
    }
    for (auto& ref : roomControllers) {
        RoomController* room = ref.Get();
        if (!room) continue;
        Subscription s;
        s.room = room;
        s.unlocked = room->OnRoomUnlocked.Subscribe(this, &RoomManager::OnRoomUnlocked);
        s.available = room->OnAvailableStateChanged.Subscribe(this, &RoomManager::OnAvailableStateChanged);
        m_Subscriptions.push_back(s);
    }
}

void RoomManager::OnDestroy() {
    for (Subscription& s : m_Subscriptions) {
        // A room may be destroyed before the manager; its reference is then null and there is no
        // event left to unsubscribe from.
        if (RoomController* room = s.room.Get()) {
            room->OnRoomUnlocked.Unsubscribe(s.unlocked);
            room->OnAvailableStateChanged.Unsubscribe(s.available);
        }
    }
    m_Subscriptions.clear();
}

Quillon::PPrefInt* RoomManager::TotalOf(RoomType type) const {
    switch (type) {
        case RoomType::Normal: return normalTotal.get();
        case RoomType::Family: return familyTotal.get();
        case RoomType::Party: return partyTotal.get();
    }
    // Reached only by a value outside the enum; the event handlers then skip the counting.
    return nullptr;
}

Quillon::PPrefInt* RoomManager::AvailableOf(RoomType type) const {
    switch (type) {
        case RoomType::Normal: return normalAvailableAmount.get();
        case RoomType::Family: return familyAvailableAmount.get();
        case RoomType::Party: return partyAvailableAmount.get();
    }
    return nullptr;
}

void RoomManager::OnRoomUnlocked(RoomType type) {
    if (Quillon::PPrefInt* total = TotalOf(type)) total->Set(total->Get() + 1);
}

void RoomManager::OnAvailableStateChanged(bool available, RoomType type) {
    // For example, 2 available rooms become 1 when a group moves in, and 2 again once that room is
    // both empty and clean.
    if (Quillon::PPrefInt* count = AvailableOf(type)) count->Set(count->Get() + (available ? 1 : -1));
}

RoomController* RoomManager::FindAvailableRoom() const {
    for (const auto& ref : roomControllers) {
        RoomController* room = ref.Get();
        // Available does not imply unlocked: a locked room that is set empty and clean also reads
        // as available.
        if (room && room->IsAvailable() && room->IsUnlock()) return room;
    }
    return nullptr;
}

RoomController* RoomManager::FindMessyRoom() const {
    for (const auto& ref : roomControllers) {
        RoomController* room = ref.Get();
        // Does not look at whether the room is empty or already being cleaned; a caller that cares
        // must ask the room.
        if (room && room->IsUnlock() && !room->IsClean()) return room;
    }
    return nullptr;
}

}  // namespace Lodgecraft
