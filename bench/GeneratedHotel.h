#pragma once
// A generated hotel level for benchmarks: the shipped lobby (desk, queue, spawn, exit, upgrade desk)
// under a row of wings, each a corridor with rooms on both sides, as many as asked for. The text is
// an ordinary level file (assets/levels format 1), checked by the same loader as the shipped one.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

namespace LcBench {

inline std::string GeneratedHotelJson(int rooms, int roomsPerSide = 9) {
    using nlohmann::json;
    constexpr float kWingWidth = 18;  // two rooms of 6 m back to the wing's walls, a 6 m corridor
    constexpr float kRoomPitch = 7;   // along the corridor, as in the shipped wings
    constexpr float kLobbyMinZ = -8, kLobbyMaxZ = 14;
    // Three rooms in the lobby where the shipped hotel has them (the introduction sells one of
    // them first), the rest in the wings.
    constexpr int kLobbyRooms = 3;
    const int perWing = 2 * roomsPerSide;
    const int wings = (std::max(0, rooms - kLobbyRooms) + perWing - 1) / perWing;
    const float width = std::max(36.0f, wings * kWingWidth);
    const float minX = -width / 2, maxX = width / 2;
    const float wingMaxZ = kLobbyMaxZ + roomsPerSide * kRoomPitch + 1;
    auto point = [](float x, float z) { return json::array({x, z}); };

    json level;
    level["format"] = 1;
    level["level"] = 1;
    level["name"] = "Generated Hotel";
    json floors = json::array();
    floors.push_back({{"name", "Lobby"}, {"min", point(minX, kLobbyMinZ)}, {"max", point(maxX, kLobbyMaxZ)}});
    json zones = json::array();
    zones.push_back({{"name", "Lobby"}, {"open", true}});
    json roomList = json::array();
    int made = 0;
    auto addRoom = [&](const std::string& zone, float x, float z, float rotation, bool mirrored) {
        static const char* const kTypes[] = {"Normal", "Family", "Party"};
        roomList.push_back({{"name", "Room" + std::to_string(made + 1)},
                            {"zone", zone},
                            {"type", kTypes[made % 3]},
                            {"position", point(x, z)},
                            {"rotation", rotation},
                            {"mirrored", mirrored},
                            {"slotSaveName", "Gen_RoomSlot_" + std::to_string(made)},
                            {"pileSaveName", "Gen_MoneyBundle_" + std::to_string(made)}});
        ++made;
    };
    const float lobbyRooms[kLobbyRooms][3] = {{-15, 2, -90}, {-15, 9, -90}, {15, 2, 90}};
    for (int i = 0; i < kLobbyRooms && made < rooms; ++i) addRoom("Lobby", lobbyRooms[i][0], lobbyRooms[i][1], lobbyRooms[i][2], i == 1);
    for (int w = 0; w < wings; ++w) {
        const float cx = minX + kWingWidth * (static_cast<float>(w) + 0.5f);
        const std::string zone = "Wing" + std::to_string(w + 1);
        floors.push_back({{"name", zone}, {"min", point(cx - kWingWidth / 2, kLobbyMaxZ)}, {"max", point(cx + kWingWidth / 2, wingMaxZ)}});
        zones.push_back({{"name", zone},
                         {"price", w == 0 ? json("shared") : json(900 + 300 * w)},
                         {"slot", {{"position", point(cx, kLobbyMaxZ + 1)}, {"saveName", "Gen_ZoneSlot_" + std::to_string(w)}}}});
        for (int i = 0; i < roomsPerSide && made < rooms; ++i) {
            for (int side = 0; side < 2 && made < rooms; ++side)
                addRoom(zone, cx + (side == 0 ? -6.0f : 6.0f), kLobbyMaxZ + 4 + kRoomPitch * static_cast<float>(i), side == 0 ? -90.0f : 90.0f,
                        i % 2 == 1);
        }
    }
    level["floors"] = floors;
    level["walls"] = json::array({
        {{"name", "SouthWest"}, {"from", point(minX, kLobbyMinZ)}, {"to", point(-3, kLobbyMinZ)}},
        {{"name", "SouthEast"}, {"from", point(3, kLobbyMinZ)}, {"to", point(maxX, kLobbyMinZ)}},
        {{"name", "North"}, {"from", point(minX, wingMaxZ)}, {"to", point(maxX, wingMaxZ)}},
        {{"name", "West"}, {"from", point(minX, kLobbyMinZ)}, {"to", point(minX, wingMaxZ)}},
        {{"name", "East"}, {"from", point(maxX, kLobbyMinZ)}, {"to", point(maxX, wingMaxZ)}},
    });
    level["wallHeight"] = 2.6;
    level["wallThickness"] = 0.3;
    level["zones"] = zones;
    level["rooms"] = roomList;
    // The shipped lobby, round x = 0.
    level["desk"] = {{"position", point(0, 8.2f)}, {"rotation", 180}, {"queue", json::array({point(0, 6), point(0, 3.6f), point(0, 1.2f), point(0, -1.2f)})}, {"facing", 0}};
    level["spawn"] = {{"firstGuest", point(1.5f, -6)}, {"guests", point(0, -6.5f)}};
    level["exit"] = point(-1.5f, -7);
    level["upgradeDesk"] = {{"position", point(9, -5)}, {"rotation", 0}};
    json patrol = json::array({point(0, 11)});
    for (int w = 0; w < wings; ++w) patrol.push_back(point(minX + kWingWidth * (static_cast<float>(w) + 0.5f), kLobbyMaxZ + 2 + kRoomPitch * roomsPerSide / 2));
    level["staff"] = {{"spawn", point(6, -6)}, {"patrol", patrol}};
    level["player"] = {{"position", point(3, 2)}, {"rotation", 0}};
    return level.dump(2);
}

}  // namespace LcBench
