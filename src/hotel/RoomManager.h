#pragma once
#include <memory>
#include <vector>

#include "hotel/RoomType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class GameObject;
}
namespace Quillon {
class PPrefInt;
}

namespace Lodgecraft {

class RoomController;

// Counts the unlocked and the available rooms of each type into shared values, rebuilt from zero
// on every start as the rooms' slots restore them, and finds rooms for staff.
class RoomManager : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::GameObject> map;
    std::shared_ptr<Quillon::PPrefInt> normalTotal;
    std::shared_ptr<Quillon::PPrefInt> familyTotal;
    std::shared_ptr<Quillon::PPrefInt> partyTotal;
    std::shared_ptr<Quillon::PPrefInt> normalAvailableAmount;
    std::shared_ptr<Quillon::PPrefInt> familyAvailableAmount;
    std::shared_ptr<Quillon::PPrefInt> partyAvailableAmount;

    // Every room under map, inactive ones included, in hierarchy order; made at creation.
    std::vector<Engine::Ref<RoomController>> roomControllers;

    void Awake() override;
    void OnDestroy() override;

    // The first room in list order that is available and unlocked, or null.
    RoomController* FindAvailableRoom() const;
    // The first room in list order that is unlocked and not clean, or null.
    RoomController* FindMessyRoom() const;

private:
    struct Subscription {
        Engine::Ref<RoomController> room;
        Engine::Event<RoomType>::Token unlocked = 0;
        Engine::Event<bool, RoomType>::Token available = 0;
    };

    void OnRoomUnlocked(RoomType type);
    void OnAvailableStateChanged(bool available, RoomType type);
    Quillon::PPrefInt* TotalOf(RoomType type) const;
    Quillon::PPrefInt* AvailableOf(RoomType type) const;

    std::vector<Subscription> m_Subscriptions;
};

}  // namespace Lodgecraft
