/*
 * Turns a level's JSON text into a checked LevelLayout. LoadFile fetches the text and hands it to
 * LoadText, which parses it, wraps the document in a JsonReader and passes that root with one
 * growing LevelLayout through the Read functions. Each of them checks a value as it reads it and
 * reports through Fail on the reader nearest to it, so the first bad value ends the load. Order
 * matters: floors come first because later points are tested against them, zones come before rooms
 * because rooms look theirs up, and the save names are compared at the end.
 */
#include "content/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "content/JsonReader.h"
#include "content/LevelError.h"
#include "platform/core/JsonFile.h"

namespace Lodgecraft::Content {
namespace {

constexpr int kFormat = 1;
// Rooms are compared pairwise, so this cap also bounds that work: 256 rooms make at most 256 * 255
// / 2 = 32640 pairs.
constexpr std::size_t kMaxItems = 256;  // rooms, walls, floors, zones: far above any hotel
// A room's footprint with the apron in front of its door (its unlock spot and money pile).
constexpr float kRoomFrontApron = 5.6f;

// Both limits are inclusive, and the returned size then drives the caller's loop. A minimum of 1
// is also a promise to later code, such as ReadView taking the first floor.
std::size_t Count(const JsonReader& list, std::size_t min, std::size_t max, const char* what) {
    const std::size_t n = list.ArraySize();
    if (n < min || n > max) list.Fail(fmt::format("must list from {} to {} {}, not {}", min, max, what, n));
    return n;
}

// Each floor is widened by kEpsilon on every side, so a point on an edge, or a turned room corner
// that is off by rounding, still counts. With max.x = 10, x = 10.0005 passes and x = 10.002 does
// not. The y of these 2D points is the level's z axis.
bool OnFloor(const LevelLayout& level, glm::vec2 p) {
    constexpr float kEpsilon = 1e-3f;
    return std::any_of(level.floors.begin(), level.floors.end(), [&](const FloorLayout& f) {
        return p.x >= f.min.x - kEpsilon && p.x <= f.max.x + kEpsilon && p.y >= f.min.y - kEpsilon && p.y <= f.max.y + kEpsilon;
    });
}

// `at` should be the reader of the point itself, so that the failure is reported there and not at
// the object around it.
void CheckOnFloor(const LevelLayout& level, const JsonReader& at, glm::vec2 p) {
    if (!OnFloor(level, p)) at.Fail(fmt::format("the point ({}, {}) is not on any floor: move it inside one of the floors", p.x, p.y));
}

// The room's local point (x, z) in level coordinates.
glm::vec2 RoomPoint(const RoomLayout& room, float x, float z) {
    // For a rotation of 90 degrees sin is 1 and cos is 0, so the local point (0, -5.6) lands at
    // position + (-5.6, 0): the front of the room, its local -z side, then looks along -x.
    const float a = glm::radians(room.rotation);
    // A turn about +y by a carries local +z to (sin a, cos a) and local +x to (cos a, -sin a).
    return room.position + glm::vec2(std::cos(a) * x + std::sin(a) * z, -std::sin(a) * x + std::cos(a) * z);
}

struct Box {
    // The box starts inside out, so the first corner taken by min and max replaces both limits.
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

// The box is aligned to the level's axes and encloses the turned square. At 0 or 90 degrees it
// equals the footprint; at 45 degrees it is about 1.41 times as wide. The apron before the door is
// not part of it.
Box RoomBox(const RoomLayout& room) {
    Box box;
    const float h = LevelLayout::kRoomHalfSize;
    for (const glm::vec2 c : {RoomPoint(room, -h, -h), RoomPoint(room, h, -h), RoomPoint(room, -h, h), RoomPoint(room, h, h)}) {
        box.min = glm::min(box.min, c);
        box.max = glm::max(box.max, c);
    }
    return box;
}

// The match is exact, including case. Nothing is returned after the last line, so this relies on
// Fail never returning.
RoomType ReadRoomType(const JsonReader& at) {
    const std::string s = at.String();
    if (s == "Normal") return RoomType::Normal;
    if (s == "Family") return RoomType::Family;
    if (s == "Party") return RoomType::Party;
    at.Fail(fmt::format("must be Normal, Family or Party, not \"{}\"", s));
}

// A missing name gives an empty string when the options allow it, and CheckSaveNames skips empty
// strings. A name that is present must be valid under either setting.
std::string ReadSaveName(const JsonReader& owner, const char* key, const LevelLoader::Options& options) {
    if (!owner.Has(key)) {
        if (!options.requireSaveNames) return {};
        owner.Fail(fmt::format("the field '{}' is missing: run `lodgecraft name-saved-objects` on this file to name "
                               "its slots and piles",
                               key));
    }
    const JsonReader at = owner.Member(key);
    std::string name = at.String();
    if (!LevelLoader::IsValidSaveName(name)) at.Fail("a save name is 1 to 64 letters, digits or underscores");
    return name;
}

// Degrees, and required wherever it is called. Negative turns are accepted too, so -90 and 270
// both describe the same heading.
float ReadRotation(const JsonReader& owner) { return owner.Member("rotation").Float(-360, 360); }

void ReadFloors(const JsonReader& root, LevelLayout& level) {
    const JsonReader list = root.Member("floors");
    const std::size_t n = Count(list, 1, kMaxItems, "floors");
    for (std::size_t i = 0; i < n; ++i) {
        const JsonReader f = list.Element(i);
        f.ExpectObject({"name", "min", "max"});
        FloorLayout floor{f.Member("name").String(), f.Member("min").Point(), f.Member("max").Point()};
        // Equal edges are refused as well: a floor from x = 3 to x = 3 has no area for a point to
        // stand on.
        if (!(floor.min.x < floor.max.x && floor.min.y < floor.max.y)) {
            f.Fail("min must be below max on both axes");
        }
        level.floors.push_back(std::move(floor));
    }
}

// Walls may be an empty list, unlike floors, zones and rooms, and their ends are not tested
// against the floors.
void ReadWalls(const JsonReader& root, LevelLayout& level) {
    const JsonReader list = root.Member("walls");
    const std::size_t n = Count(list, 0, kMaxItems, "walls");
    for (std::size_t i = 0; i < n; ++i) {
        const JsonReader w = list.Element(i);
        w.ExpectObject({"name", "from", "to"});
        WallLayout wall{w.Member("name").String(), w.Member("from").Point(), w.Member("to").Point()};
        // A wall from (0, 0) to (0.03, 0.04) has length 0.05 and is refused; this also catches two
        // equal ends, which give no direction.
        if (glm::length(wall.to - wall.from) < 0.1f) w.Fail("a wall must be at least 0.1 long");
        level.walls.push_back(std::move(wall));
    }
}

// Needs level.floors filled already, since the slot of a closed zone must stand on one.
void ReadZones(const JsonReader& root, LevelLayout& level, const LevelLoader::Options& options) {
    const JsonReader list = root.Member("zones");
    const std::size_t n = Count(list, 1, kMaxItems, "zones");
    bool anyOpen = false;
    for (std::size_t i = 0; i < n; ++i) {
        const JsonReader z = list.Element(i);
        z.ExpectObject({"name", "open", "price", "slot"});
        ZoneLayout zone;
        zone.name = z.Member("name").String();
        // Rooms refer to their zone by name and the lookup takes the first match, so a second zone
        // with the same name could never be reached.
        for (const ZoneLayout& other : level.zones) {
            if (other.name == zone.name) z.Member("name").Fail(fmt::format("another zone is named \"{}\" already", zone.name));
        }
        // A zone without the field counts as closed, and then price and slot become required
        // below.
        zone.open = z.Has("open") && z.Member("open").Bool();
        if (zone.open) {
            anyOpen = true;
            // ExpectObject accepts these keys for any zone, so the rule that only closed zones
            // carry them has to be enforced here.
            if (z.Has("price") || z.Has("slot")) z.Fail("an open zone has no price and no slot: remove them, or set open to false");
        } else {
            // The price has two forms, told apart by its JSON type: the string "shared", or a
            // whole number from 1 to 1,000,000,000, which still fits a 32-bit int. zone.price is
            // set only in the second form, so readers must look at sharedPrice first.
            const JsonReader price = z.Member("price");
            if (price.Value().is_string()) {
                if (price.String() != "shared") price.Fail("must be \"shared\" (the tuning record's zone price) or a whole number");
                zone.sharedPrice = true;
            } else {
                zone.sharedPrice = false;
                zone.price = price.Int(1, 1'000'000'000);
            }
            const JsonReader slot = z.Member("slot");
            slot.ExpectObject({"position", "saveName"});
            zone.slot.position = slot.Member("position").Point();
            CheckOnFloor(level, slot.Member("position"), zone.slot.position);
            zone.slot.saveName = ReadSaveName(slot, "saveName", options);
        }
        level.zones.push_back(std::move(zone));
    }
    if (!anyOpen) list.Fail("at least one zone must be open from the start (\"open\": true), or no guest could ever come");
}

// Needs both floors and zones read before it. Each room is tested against those already accepted
// and added last, so every pair is compared once and no room meets itself.
void ReadRooms(const JsonReader& root, LevelLayout& level, const LevelLoader::Options& options) {
    const JsonReader list = root.Member("rooms");
    const std::size_t n = Count(list, 1, kMaxItems, "rooms");
    for (std::size_t i = 0; i < n; ++i) {
        const JsonReader r = list.Element(i);
        r.ExpectObject({"name", "zone", "type", "position", "rotation", "mirrored", "open", "slotSaveName", "pileSaveName"});
        RoomLayout room;
        room.name = r.Member("name").String();
        for (const RoomLayout& other : level.rooms) {
            if (other.name == room.name) r.Member("name").Fail(fmt::format("another room is named \"{}\" already", room.name));
        }
        room.zone = r.Member("zone").String();
        const auto zone = std::find_if(level.zones.begin(), level.zones.end(), [&](const ZoneLayout& z) { return z.name == room.zone; });
        if (zone == level.zones.end()) r.Member("zone").Fail(fmt::format("no zone is named \"{}\"", room.zone));
        // An index into level.zones in file order. It holds only while that list is neither
        // reordered nor shortened after this point.
        room.zoneIndex = static_cast<int>(zone - level.zones.begin());
        room.type = ReadRoomType(r.Member("type"));
        room.position = r.Member("position").Point();
        room.rotation = ReadRotation(r);
        room.mirrored = r.Has("mirrored") && r.Member("mirrored").Bool();
        room.open = r.Has("open") && r.Member("open").Bool();
        // Both flags default to closed when absent, so this fails only for a room that says it is
        // open inside a zone that does not.
        if (room.open && !zone->open) {
            r.Member("open").Fail(fmt::format("a room open from the start must be in a zone open from the start, and \"{}\" is not",
                                              room.zone));
        }
        room.slotSaveName = ReadSaveName(r, "slotSaveName", options);
        room.pileSaveName = ReadSaveName(r, "pileSaveName", options);
        const float h = LevelLayout::kRoomHalfSize;
        // The tested rectangle is longer than the room: it runs from -5.6 on the door side to +h
        // at the back, and from -h to h across. The corners are turned with the room and may lie
        // on different floors.
        for (const glm::vec2 corner : {RoomPoint(room, -h, -kRoomFrontApron), RoomPoint(room, h, -kRoomFrontApron),
                                       RoomPoint(room, -h, h), RoomPoint(room, h, h)}) {
            if (!OnFloor(level, corner)) {
                r.Member("position").Fail(fmt::format("the room and the spots before its door reach off the floor at ({:.2f}, {:.2f}): "
                                                      "move or turn it",
                                                      corner.x, corner.y));
            }
        }
        const Box mine = RoomBox(room);
        for (const RoomLayout& other : level.rooms) {
            const Box theirs = RoomBox(other);
            constexpr float kTouch = 0.01f;
            // Boxes overlap only when they do so on both axes, and by more than kTouch. Neighbours
            // sharing a wall line pass: with theirs.max.x = 5 and mine.min.x = 5, the test 5 <
            // 4.99 is false. Without the margin, rounding in RoomPoint could refuse rooms that
            // merely touch.
            if (mine.min.x < theirs.max.x - kTouch && theirs.min.x < mine.max.x - kTouch && mine.min.y < theirs.max.y - kTouch &&
                theirs.min.y < mine.max.y - kTouch) {
                r.Member("position").Fail(fmt::format("the room overlaps room \"{}\": rooms are {} wide, keep them apart", other.name,
                                                      2 * LevelLayout::kRoomHalfSize));
            }
        }
        level.rooms.push_back(std::move(room));
    }
}

// Takes a position with a heading; ReadFloorPoint below is the counterpart for bare points.
PlaceLayout ReadPlace(const JsonReader& at, const LevelLayout& level) {
    at.ExpectObject({"position", "rotation"});
    PlaceLayout place{at.Member("position").Point(), ReadRotation(at)};
    CheckOnFloor(level, at.Member("position"), place.position);
    return place;
}

glm::vec2 ReadFloorPoint(const JsonReader& at, const LevelLayout& level) {
    const glm::vec2 p = at.Point();
    CheckOnFloor(level, at, p);
    return p;
}

// Zone slots, room slots and room piles share one set of names, so a zone's slot may not reuse the
// name of a room's pile either.
void CheckSaveNames(const JsonReader& root, const LevelLayout& level) {
    std::map<std::string, std::string> seen;  // name -> where
    auto claim = [&](const std::string& name, const std::string& pointer) {
        // Open zones have no slot and so no name, and names may be absent when the options allow
        // it; these blanks must not count as duplicates of each other.
        if (name.empty()) return;
        // emplace leaves an existing entry alone, so on a clash it->second still holds the first
        // place and the message can show both.
        const auto [it, inserted] = seen.emplace(name, pointer);
        if (!inserted) {
            root.Fail(fmt::format("the save name \"{}\" is used at {} and at {}: every slot and pile needs its own, or they "
                                  "share one stored value (run `lodgecraft name-saved-objects` on this file)",
                                  name, it->second, pointer));
        }
    };
    for (std::size_t i = 0; i < level.zones.size(); ++i) claim(level.zones[i].slot.saveName, fmt::format("/zones/{}/slot/saveName", i));
    for (std::size_t i = 0; i < level.rooms.size(); ++i) {
        claim(level.rooms[i].slotSaveName, fmt::format("/rooms/{}/slotSaveName", i));
        claim(level.rooms[i].pileSaveName, fmt::format("/rooms/{}/pileSaveName", i));
    }
}

// The camera's bounds default to the floors; given, they must hold every floor (the player walks
// there) and stay within the format's coordinates.
void ReadView(const JsonReader& root, LevelLayout& level) {
    // front() is valid because ReadFloors demands at least one floor. Floors (0, 0) to (10, 10)
    // and (10, 0) to (20, 5) give bounds of (0, 0) to (20, 10).
    level.viewMin = level.floors.front().min;
    level.viewMax = level.floors.front().max;
    for (const FloorLayout& f : level.floors) {
        level.viewMin = glm::min(level.viewMin, f.min);
        level.viewMax = glm::max(level.viewMax, f.max);
    }
    if (root.Has("camera")) {
        const JsonReader camera = root.Member("camera");
        camera.ExpectObject({"bounds"});
        const JsonReader bounds = camera.Member("bounds");
        bounds.ExpectObject({"min", "max"});
        const glm::vec2 lo = bounds.Member("min").Point();
        const glm::vec2 hi = bounds.Member("max").Point();
        // Compared while viewMin and viewMax still hold the floors' extent, so the assignment has
        // to come after. Bounds exactly equal to that extent are accepted.
        if (lo.x > level.viewMin.x || lo.y > level.viewMin.y || hi.x < level.viewMax.x || hi.y < level.viewMax.y) {
            bounds.Fail("the camera's bounds must hold every floor; widen them");
        }
        level.viewMin = lo;
        level.viewMax = hi;
    }
    if (root.Has("guide")) {
        const JsonReader guide = root.Member("guide");
        guide.ExpectObject({"arrow"});
        level.guideArrow = guide.Member("arrow").Bool();
    }
}


}  // namespace

bool LevelLoader::IsValidSaveName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // Plain ASCII ranges keep the answer independent of the locale; a letter such as é is refused,
    // and the length limit counts bytes.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Translates the platform's file error, so callers of the loader have one exception type to catch.
std::string LevelLoader::ReadFile(const std::string& path) {
    try {
        return Engine::ReadTextFile(path);
    } catch (const Engine::JsonFileError& e) {
        throw LevelError(e.what());
    }
}

// The path doubles as the source name, which is what messages about the content refer to.
LevelLayout LevelLoader::LoadFile(const std::string& path, const Options& options) {
    return LoadText(ReadFile(path), path, options);
}

LevelLayout LevelLoader::LoadText(const std::string& text, const std::string& sourceName, const Options& options) {
    const nlohmann::json json = JsonReader::Parse(text, sourceName);
    const JsonReader root(json, sourceName, "");
    // The list of accepted keys: a new field must be added here as well as read below, or files
    // that use it are refused.
    root.ExpectObject({"format", "level", "name", "floors", "walls", "wallHeight", "wallThickness", "zones", "rooms", "desk",
                       "spawn", "exit", "upgradeDesk", "staff", "player", "camera", "guide", "arrival"});
    LevelLayout level;
    level.sourceName = sourceName;
    // The range has a single value, so a file of any other format number stops here before the
    // rest is read.
    level.format = root.Member("format").Int(kFormat, kFormat);
    level.level = root.Member("level").Int(1, 9999);
    level.name = root.Member("name").String();
    ReadFloors(root, level);
    ReadWalls(root, level);
    // When an optional field is absent, the default set in LevelLayout stays.
    if (root.Has("wallHeight")) level.wallHeight = root.Member("wallHeight").Float(0.5f, 20);
    if (root.Has("wallThickness")) level.wallThickness = root.Member("wallThickness").Float(0.05f, 2);
    ReadZones(root, level, options);
    ReadRooms(root, level, options);

    const JsonReader desk = root.Member("desk");
    desk.ExpectObject({"position", "rotation", "queue", "facing"});
    level.desk.position = ReadFloorPoint(desk.Member("position"), level);
    level.desk.rotation = ReadRotation(desk);
    const JsonReader queue = desk.Member("queue");
    // Between 1 and 16 places, kept in file order.
    const std::size_t places = Count(queue, 1, 16, "queue positions");
    for (std::size_t i = 0; i < places; ++i) level.desk.queue.push_back(ReadFloorPoint(queue.Element(i), level));
    level.desk.facing = desk.Member("facing").Float(-360, 360);

    const JsonReader spawn = root.Member("spawn");
    spawn.ExpectObject({"firstGuest", "guests"});
    level.firstGuestSpawn = ReadFloorPoint(spawn.Member("firstGuest"), level);
    level.guestSpawn = ReadFloorPoint(spawn.Member("guests"), level);
    level.exit = ReadFloorPoint(root.Member("exit"), level);
    level.upgradeDesk = ReadPlace(root.Member("upgradeDesk"), level);

    const JsonReader staff = root.Member("staff");
    staff.ExpectObject({"spawn", "patrol"});
    level.staffSpawn = ReadFloorPoint(staff.Member("spawn"), level);
    const JsonReader patrol = staff.Member("patrol");
    const std::size_t points = Count(patrol, 1, kMaxItems, "patrol points");
    for (std::size_t i = 0; i < points; ++i) level.patrol.push_back(ReadFloorPoint(patrol.Element(i), level));
    level.player = ReadPlace(root.Member("player"), level);
    ReadView(root, level);

    if (root.Has("arrival")) {
        const JsonReader arrival = root.Member("arrival");
        arrival.ExpectObject({"flyOver", "secondsPerPoint"});
        // Filled completely before it is moved into the level; without the field, level.arrival is
        // left untouched.
        ArrivalLayout plan;
        const JsonReader flyOver = arrival.Member("flyOver");
        const std::size_t stops = Count(flyOver, 1, 16, "points to fly over");
        for (std::size_t i = 0; i < stops; ++i) plan.flyOver.push_back(ReadFloorPoint(flyOver.Element(i), level));
        if (arrival.Has("secondsPerPoint")) plan.secondsPerPoint = arrival.Member("secondsPerPoint").Float(0.2f, 10);
        level.arrival = std::move(plan);
    }

    // Runs once zones and rooms are complete, since a clash may lie between any two of them.
    CheckSaveNames(root, level);
    return level;
}

}  // namespace Lodgecraft::Content
