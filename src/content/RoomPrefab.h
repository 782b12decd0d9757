#pragma once
#include <memory>

#include "content/ContentAssets.h"
#include "content/LevelLayout.h"
#include "platform/core/Ref.h"

namespace Engine {
class Scene;
class Transform;
}  // namespace Engine
namespace IdleArcade {
class StuffBundleController;
class UnlockableSlot;
}  // namespace IdleArcade

namespace Lodgecraft {
class ActionInRoomController;
class CleanRoomController;
class RoomAnimation;
class RoomController;
class RoomLightController;
class RoomTriggerSlot;
}  // namespace Lodgecraft

namespace Lodgecraft::Content {

struct GameValues;

// What one built room is made of, for the scene connections and for whoever watches the hotel.
struct RoomParts {
    Engine::Ref<RoomController> room;
    Engine::Ref<RoomLightController> light;
    Engine::Ref<RoomAnimation> animation;
    Engine::Ref<ActionInRoomController> stay;
    Engine::Ref<CleanRoomController> cleaning;
    Engine::Ref<RoomTriggerSlot> roomSlot;
    Engine::Ref<IdleArcade::UnlockableSlot> unlockSlot;
    Engine::Ref<IdleArcade::StuffBundleController> pile;
};

// One room of any type: a 6 x 6 box with its door in the local -z wall. Static walls, the bed and
// the bedside table stop the player's body and are carved out of the navigation mesh (they stand
// apart from the room, with a low outline drawn of them while the room is locked); the visible
// walls, floor and furniture grow when the room is unlocked. Inside: the bed with the place where the lying adults
// are attached, the stay spots of all three group types, the room's trigger slot by the door, the
// cleaning content (litter, the bed's messy pose, three phases of stops, six cleaner doubles with
// after-images, the centre point), the dark overlay. Before the door: the unlock spot and the money
// pile. A mirrored room has its furniture and stay spots swapped left for right: the stay spots sit
// under a node with a negative x scale, as the stay expects.
class RoomPrefab {
public:
    // The room goes under `parent` (its zone's content, hidden until the zone is shown); its walls
    // and bed block go under `structure`, which is always there, so that the navigation mesh baked
    // when the level loads already has them.
    static RoomParts Build(Engine::Scene& scene, Engine::Transform& parent, Engine::Transform& structure, const RoomLayout& plan,
                           const ContentAssets& assets, const GameValues& values);

    // Room-local places, for builders and the autoplay driver.
    // The door leaves 3 m between its frames: with the walkable floor kept 0.4 m off every wall,
    // a party walks through side by side.
    static constexpr float kDoorHalfWidth = 1.6f;
    static constexpr float kRoomSlotZ = -1.7f;
    static constexpr float kUnlockSpotZ = -4.4f;
    static constexpr float kPileX = 2.2f;
    static constexpr float kPileZ = -4.4f;
};

}  // namespace Lodgecraft::Content
