#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "characters/FollowingLineController.h"
#include "hotel/GuestGroupType.h"
#include "hotel/RoomType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Button;
class GameObject;
class ShapeRenderer;
class Transform;
}  // namespace Engine
namespace IdleArcade {
class StuffBundleController;
class UnlockableSlot;
}  // namespace IdleArcade
namespace Quillon {
class PPrefBool;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft {

class RoomController;

// Once the introduction is over, points to the next thing to do so the player is never lost: an
// arrow on the floor at the player's feet turns to the target and a ring pulses on it. The target,
// by priority: while leading a group, the nearest free room of the type the group wants (any free
// room when none of that type is); a full pile; the nearest spot the money pays off; the upgrade
// desk when something there is affordable; the nearest pile holding money. Nothing shows while
// steering is blocked (a camera flight, the menu) or when there is nothing to do. Visual only.
class GuideArrow final : public Engine::Component {
public:
    enum class Kind { None, Room, FullPile, Spot, UpgradeDesk, Pile };
    struct Target {
        Kind kind = Kind::None;
        glm::vec3 position{0};
    };
    // What the choice reads, gathered once a frame from the scene (or made by a test).
    struct Situation {
        bool introduced = false;  // the introduction has shown the first group
        bool blocked = false;     // steering is blocked
        glm::vec3 player{0};
        std::optional<RoomType> leading;  // the room type the first led group wants
        struct Room {
            glm::vec3 door{0};
            RoomType type = RoomType::Normal;
            bool free = false;  // unlocked, empty and clean
        };
        std::vector<Room> rooms;
        struct Pile {
            glm::vec3 position{0};
            int total = 0;
            int capacity = 0;  // the value its stacks show when every place of its grids is taken
        };
        std::vector<Pile> piles;
        struct Spot {
            glm::vec3 position{0};
            int owed = 0;
        };
        std::vector<Spot> spots;  // shown and not paid off yet
        int money = 0;
        std::optional<glm::vec3> upgradeDesk;  // shown and something on it affordable
    };
    struct RoomLink {
        Engine::Ref<RoomController> room;
        Engine::Ref<Engine::Transform> door;
        Engine::Ref<IdleArcade::UnlockableSlot> unlockSlot;
        Engine::Ref<IdleArcade::StuffBundleController> pile;
    };

    // Editor-set.
    Engine::Ref<Engine::Transform> player;
    Engine::Ref<FollowingLineController> line;
    std::shared_ptr<Quillon::PPrefInt> money;
    std::shared_ptr<Quillon::PPrefBool> introduced;
    std::shared_ptr<Quillon::PPrefBool> blocked;
    std::vector<RoomLink> rooms;
    std::vector<Engine::Ref<IdleArcade::UnlockableSlot>> zoneSlots;
    Engine::Ref<Engine::GameObject> upgradeDesk;
    std::vector<Engine::Ref<Engine::Button>> upgradeButtons;  // the menu's buy buttons
    Engine::Ref<Engine::Transform> pointer;  // the floor arrow, turned to the target
    Engine::Ref<Engine::Transform> marker;   // the ring on the target
    float hideWithin = 2.2f;                 // metres: the player is there

    void LateUpdate() override;

    static Target Choose(const Situation& s);
    static RoomType RoomFor(GuestGroupType group);
    // Fills `s` (its lists are cleared, their storage kept, so a frame allocates nothing).
    void Gather(Situation& s) const;
    const Target& Current() const { return m_Target; }

private:
    Target m_Target;
    Situation m_Situation;  // this frame's, reused
    float m_Clock = 0;
};

}  // namespace Lodgecraft
