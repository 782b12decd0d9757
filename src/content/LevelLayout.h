#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "hotel/RoomType.h"

namespace Lodgecraft::Content {

// The hotel level as the level file describes it. Points are on the floor plane: x is world x, y is
// world z. Rotations are degrees about the world up axis; 0 faces +z.

struct FloorLayout {
    std::string name;
    glm::vec2 min{0};
    glm::vec2 max{0};
};

struct WallLayout {
    std::string name;
    glm::vec2 from{0};
    glm::vec2 to{0};
};

struct SlotLayout {
    glm::vec2 position{0};
    std::string saveName;  // the store key of the slot's remaining price
};

struct ZoneLayout {
    std::string name;
    bool open = false;        // open from the start: no slot, no price
    bool sharedPrice = true;  // the tuning record's zone price, else `price`
    int price = 0;
    SlotLayout slot;
};

struct RoomLayout {
    std::string name;
    std::string zone;
    int zoneIndex = 0;
    RoomType type = RoomType::Normal;
    glm::vec2 position{0};
    float rotation = 0;  // the door faces the room's local -z turned by this
    bool mirrored = false;  // furniture and stay spots swapped left for right
    bool open = false;      // given with the hotel: its slot starts paid off (only in an open zone)
    std::string slotSaveName;
    std::string pileSaveName;
};

struct PlaceLayout {
    glm::vec2 position{0};
    float rotation = 0;
};

struct DeskLayout {
    glm::vec2 position{0};
    float rotation = 0;
    std::vector<glm::vec2> queue;  // the front first
    float facing = 0;              // the facing of every waiting group
};

// A hotel the player arrives in from another: instead of the first hotel's guided introduction the
// camera flies once over these points (each held for secondsPerPoint), and the upgrade desk stands
// from the start.
struct ArrivalLayout {
    std::vector<glm::vec2> flyOver;
    float secondsPerPoint = 1.5f;
};

struct LevelLayout {
    std::string sourceName;  // the file it came from, for messages
    int format = 1;
    int level = 1;
    std::string name;
    std::vector<FloorLayout> floors;
    std::vector<WallLayout> walls;
    float wallHeight = 2.6f;
    float wallThickness = 0.3f;
    std::vector<ZoneLayout> zones;
    std::vector<RoomLayout> rooms;
    DeskLayout desk;
    glm::vec2 firstGuestSpawn{0};
    glm::vec2 guestSpawn{0};
    glm::vec2 exit{0};
    PlaceLayout upgradeDesk;
    glm::vec2 staffSpawn{0};
    std::vector<glm::vec2> patrol;
    PlaceLayout player;
    // The ground (x, z) the camera keeps its view within ("camera.bounds"; default: the floors).
    glm::vec2 viewMin{0};
    glm::vec2 viewMax{0};
    // The arrow that points to the next thing to do once the introduction is over ("guide.arrow").
    bool guideArrow = false;
    std::optional<ArrivalLayout> arrival;  // none: the guided introduction of the first hotel

    // Half the side of a room's square footprint.
    static constexpr float kRoomHalfSize = 3.0f;
};

}  // namespace Lodgecraft::Content
