#include "content/HotelDecor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "content/DecorKit.h"
#include "content/PrefabKit.h"
#include "content/RoomPrefab.h"
#include "hotel/CharacterLooks.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::Content {
namespace {

using Engine::ColorFromHex;
using Engine::GameObject;
using Engine::Scene;
using Engine::ShapeType;
using Engine::Transform;

constexpr float kCarpetHalfWidth = 1.5f;
// Canvas units per metre of a sign.
constexpr float kSignDensity = 200.0f;

struct Rect {
    glm::vec2 min{0};
    glm::vec2 max{0};
};

Rect Building(const LevelLayout& level) {
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const FloorLayout& f : level.floors) {
        r.min = glm::min(r.min, f.min);
        r.max = glm::max(r.max, f.max);
    }
    return r;
}

// A flat piece of ground (a Plane faces up) over [min, max] at height y.
void Ground(DecorBatch& b, glm::vec2 min, glm::vec2 max, float y, const glm::vec4& color) {
    const glm::vec2 size = max - min;
    if (size.x <= 0 || size.y <= 0) return;
    const glm::vec2 c = (min + max) * 0.5f;
    b.Add(ShapeType::Plane, {size.x, 0, size.y}, {c.x, y, c.y}, color);
}

void Tree(DecorBatch& b, glm::vec2 at, float scale, int variant) {
    static const glm::vec4 kLeaves[] = {ColorFromHex(0x5DAE4B), ColorFromHex(0x4C9A45), ColorFromHex(0x74BE55)};
    b.Add(ShapeType::Cylinder, glm::vec3(0.35f, 1.6f, 0.35f) * scale, {at.x, 0.8f * scale, at.y}, ColorFromHex(0x8A5A3A));
    b.Add(ShapeType::Sphere, glm::vec3(2.4f, 2.4f, 2.4f) * scale, {at.x, 2.5f * scale, at.y}, kLeaves[variant % 3]);
}

void Car(DecorBatch& b, glm::vec2 at, const glm::vec4& paint) {
    b.Add(ShapeType::RoundedBox, {4.0f, 0.8f, 1.9f}, {at.x, 0.6f, at.y}, paint, glm::quat(1, 0, 0, 0), 0.3f);
    b.Add(ShapeType::RoundedBox, {2.2f, 0.65f, 1.7f}, {at.x - 0.2f, 1.25f, at.y}, ColorFromHex(0xBFE3F5), glm::quat(1, 0, 0, 0), 0.25f);
    const glm::quat wheel = Engine::Math::Euler(90, 0, 0);
    for (const float dx : {-1.3f, 1.3f}) {
        for (const float dz : {-0.95f, 0.95f}) {
            b.Add(ShapeType::Cylinder, {0.7f, 0.25f, 0.7f}, {at.x + dx, 0.35f, at.y + dz}, ColorFromHex(0x2E2A3A), wheel);
        }
    }
}

// Lobby furniture stops the player's body; the characters who walk on the navigation mesh keep
// to their ways, which never reach the lobby's corners, so the mesh is baked as without it.
GameObject& Block(Scene& s, Transform& parent, const std::string& name, const glm::vec3& at, const glm::vec3& size) {
    GameObject& go = PrefabKit::Child(s, parent, name, at);
    go.AddComponent<Engine::BoxCollider>().SetSize(size);
    return go;
}

// A potted plant whose planter stops the body: the planter is a shape of its own (so that what is
// solid is drawn), the leaves go into the batch.
void Plant(Scene& s, Transform& parent, DecorBatch& b, const std::string& name, glm::vec2 at, int variant) {
    const glm::vec3 pot{0.7f, 0.6f, 0.7f};
    GameObject& block = Block(s, parent, name, PrefabKit::At(at, pot.y / 2), pot);
    PrefabKit::Shape(block, ShapeType::RoundedBox, pot, glm::vec3(0), ColorFromHex(0xC8714A)).cornerRadius = 0.12f;
    const glm::vec4 leaf = variant % 2 ? ColorFromHex(0x3F9A52) : ColorFromHex(0x57B15A);
    b.Add(ShapeType::Sphere, {0.9f, 0.8f, 0.9f}, {at.x, 1.0f, at.y}, leaf);
    b.Add(ShapeType::Sphere, {0.55f, 0.6f, 0.55f}, {at.x - 0.25f, 1.45f, at.y + 0.1f}, glm::vec4(glm::vec3(leaf) * 1.15f, 1));
    b.Add(ShapeType::Sphere, {0.5f, 0.55f, 0.5f}, {at.x + 0.28f, 1.35f, at.y - 0.12f}, glm::vec4(glm::vec3(leaf) * 0.9f, 1));
}

// A sofa along `yaw` (0: its seat faces +z): the seat block stops the body, the back and arms are
// drawn around it.
void Sofa(Scene& s, Transform& parent, DecorBatch& b, const std::string& name, glm::vec2 at, float yaw, const glm::vec4& cloth) {
    const glm::vec3 size{2.6f, 0.8f, 1.0f};
    GameObject& block = Block(s, parent, name, PrefabKit::At(at, size.y / 2), size);
    block.transform().SetLocalRotation(PrefabKit::Yaw(yaw));
    PrefabKit::Shape(block, ShapeType::RoundedBox, {size.x, 0.45f, size.z}, {0, -0.175f, 0}, cloth).cornerRadius = 0.12f;
    const glm::quat turn = PrefabKit::Yaw(yaw);
    auto place = [&](glm::vec3 local) { return PrefabKit::At(at) + turn * local; };
    const glm::vec4 dark = glm::vec4(glm::vec3(cloth) * 0.8f, 1);
    b.Add(ShapeType::RoundedBox, {size.x, 0.9f, 0.3f}, place({0, 0.45f, -0.38f}), dark, turn, 0.12f);
    b.Add(ShapeType::RoundedBox, {0.28f, 0.65f, size.z}, place({-1.2f, 0.33f, 0}), dark, turn, 0.12f);
    b.Add(ShapeType::RoundedBox, {0.28f, 0.65f, size.z}, place({1.2f, 0.33f, 0}), dark, turn, 0.12f);
    for (const float x : {-0.55f, 0.55f}) {
        b.Add(ShapeType::RoundedBox, {1.05f, 0.16f, 0.7f}, place({x, 0.5f, 0.08f}), glm::vec4(glm::mix(glm::vec3(cloth), glm::vec3(1), 0.2f), 1),
              turn, 0.07f);
    }
    b.Add(ShapeType::RoundedBox, {0.45f, 0.4f, 0.15f}, place({-0.8f, 0.75f, -0.2f}), ColorFromHex(0xFFD36B), turn, 0.08f);
}

void FloorLamp(DecorBatch& b, glm::vec2 at) {
    b.Add(ShapeType::Cylinder, {0.45f, 0.05f, 0.45f}, PrefabKit::At(at, 0.025f), ColorFromHex(0x3B3656));
    b.Add(ShapeType::Cylinder, {0.07f, 1.6f, 0.07f}, PrefabKit::At(at, 0.8f), ColorFromHex(0x3B3656));
    b.Add(ShapeType::Cylinder, {0.6f, 0.45f, 0.6f}, PrefabKit::At(at, 1.7f), ColorFromHex(0xFFF1C1));
}

// A lounge by the lobby's front wall, as pieces first so that its place can be checked before
// anything is built: the full one (a rug, two sofas round a low table, a lamp, two plants) fills a
// corner; the compact one (a sofa facing a table on a smaller rug) stands against the wall alone.
// `sx` and `sz` point from the corner into the room.
struct LoungePiece {
    enum Kind { SofaPiece, TablePiece, PlantPiece } kind;
    glm::vec2 at;
    float yaw;
    glm::vec2 half;  // of its footprint on the floor
};

struct LoungePlan {
    std::vector<LoungePiece> pieces;
    glm::vec2 rug{0}, rugSize{0}, lamp{0}, vase{0};
    Rect extent;
};

LoungePlan PlanLounge(bool compact, glm::vec2 corner, float sx, float sz) {
    LoungePlan p;
    auto at = [&](float x, float z) { return corner + glm::vec2(x * sx, z * sz); };
    const glm::vec2 sofaAlong{1.3f, 0.5f}, sofaAcross{0.5f, 1.3f}, table{0.7f, 0.45f}, plant{0.35f, 0.35f};
    const float facingIn = sz > 0 ? 0.0f : 180.0f;
    if (!compact) {
        const glm::vec2 middle = at(3.0f, 3.3f);
        p.rug = middle;
        p.rugSize = {4.6f, 3.8f};
        p.pieces = {{LoungePiece::SofaPiece, at(0.75f, 3.3f), sx > 0 ? 90.0f : -90.0f, sofaAcross},
                    {LoungePiece::SofaPiece, at(3.0f, 0.75f), facingIn, sofaAlong},
                    {LoungePiece::TablePiece, middle + glm::vec2(0.2f * sx, 0.2f * sz), 0, table},
                    {LoungePiece::PlantPiece, at(0.6f, 5.9f), 0, plant},
                    {LoungePiece::PlantPiece, at(5.6f, 0.6f), 1, plant}};
        p.lamp = at(0.6f, 0.6f);
        p.vase = middle + glm::vec2(0.0f, 0.2f * sz);
    } else {
        p.rug = at(2.5f, 1.5f);
        p.rugSize = {4.4f, 2.7f};
        p.pieces = {{LoungePiece::SofaPiece, at(2.5f, 0.75f), facingIn, sofaAlong},
                    {LoungePiece::TablePiece, at(2.5f, 2.05f), 0, table},
                    {LoungePiece::PlantPiece, at(4.6f, 0.6f), 0, plant}};
        p.lamp = at(0.5f, 0.5f);
        p.vase = at(2.5f, 2.05f);
    }
    p.extent = {glm::min(corner, p.rug - p.rugSize * 0.5f), glm::max(corner, p.rug + p.rugSize * 0.5f)};
    for (const LoungePiece& piece : p.pieces) {
        p.extent.min = glm::min(p.extent.min, piece.at - piece.half);
        p.extent.max = glm::max(p.extent.max, piece.at + piece.half);
    }
    return p;
}

void Lounge(Scene& s, Transform& parent, DecorBatch& b, const std::string& name, const LoungePlan& plan, const glm::vec4& cloth) {
    b.Add(ShapeType::RoundedBox, {plan.rugSize.x, 0.02f, plan.rugSize.y}, PrefabKit::At(plan.rug, 0.012f), ColorFromHex(0xE7C7A0),
          glm::quat(1, 0, 0, 0), 0.4f);
    b.Add(ShapeType::RoundedBox, {plan.rugSize.x - 0.4f, 0.02f, plan.rugSize.y - 0.4f}, PrefabKit::At(plan.rug, 0.016f),
          ColorFromHex(0x3E8C8A), glm::quat(1, 0, 0, 0), 0.35f);
    int sofas = 0, plants = 0;
    for (const LoungePiece& piece : plan.pieces) {
        switch (piece.kind) {
            case LoungePiece::SofaPiece:
                // The first sofa keeps the name the full lounge's side sofa always had.
                Sofa(s, parent, b, name + (plan.pieces.size() > 3 && sofas == 0 ? "SofaSide" : "SofaFront"), piece.at, piece.yaw, cloth);
                ++sofas;
                break;
            case LoungePiece::TablePiece: {
                const glm::vec3 table{2 * piece.half.x, 0.42f, 2 * piece.half.y};
                GameObject& t = Block(s, parent, name + "Table", PrefabKit::At(piece.at, table.y / 2), table);
                PrefabKit::Shape(t, ShapeType::RoundedBox, table, glm::vec3(0), PrefabKit::kWood).cornerRadius = 0.06f;
                break;
            }
            case LoungePiece::PlantPiece:
                Plant(s, parent, b, name + (plants == 0 ? "PlantA" : "PlantB"), piece.at, static_cast<int>(piece.yaw));
                ++plants;
                break;
        }
    }
    b.Add(ShapeType::Cylinder, {0.25f, 0.28f, 0.25f}, PrefabKit::At(plan.vase, 0.56f), ColorFromHex(0xF2F2F2));
    b.Add(ShapeType::Sphere, {0.35f, 0.3f, 0.35f}, PrefabKit::At(plan.vase, 0.8f), ColorFromHex(0xFF7A8A));
    FloorLamp(b, plan.lamp);
}

// Where the characters go in the lobby, read from the level: the places they stand at (spots, piles,
// queue, doors, spawns) and the straight ways between them, which the navigation mesh's paths
// follow in an open lobby. A wing's rooms are reached through their zone's spot at the wing's mouth.
struct KeepClear {
    std::vector<glm::vec2> places;
    std::vector<std::pair<glm::vec2, glm::vec2>> ways;
    std::vector<Rect> blocked;
};

glm::vec2 RoomPoint(const RoomLayout& room, glm::vec2 local) {
    const glm::vec3 p = PrefabKit::Yaw(room.rotation) * glm::vec3(local.x, 0, local.y);
    return room.position + glm::vec2(p.x, p.z);
}

KeepClear WhereCharactersGo(const LevelLayout& level) {
    KeepClear k;
    k.places = {level.guestSpawn, level.firstGuestSpawn, level.exit, level.staffSpawn, level.player.position, level.upgradeDesk.position,
                level.desk.position};
    for (const glm::vec2 q : level.desk.queue) k.places.push_back(q);
    for (const glm::vec2 q : level.patrol) k.places.push_back(q);
    std::vector<glm::vec2> anchors = {level.exit, level.player.position, level.staffSpawn, level.upgradeDesk.position};
    if (!level.desk.queue.empty()) {
        anchors.push_back(level.desk.queue.front());
        anchors.push_back(level.desk.queue.back());
        k.ways.emplace_back(level.guestSpawn, level.desk.queue.back());
        k.ways.emplace_back(level.firstGuestSpawn, level.desk.queue.back());
    }
    for (const ZoneLayout& zone : level.zones) {
        if (zone.open) continue;
        k.places.push_back(zone.slot.position);
        for (const glm::vec2 a : anchors) k.ways.emplace_back(a, zone.slot.position);
    }
    for (const RoomLayout& room : level.rooms) {
        const float sx = room.mirrored ? -1.0f : 1.0f;
        const glm::vec2 spot = RoomPoint(room, {0, RoomPrefab::kUnlockSpotZ});
        k.places.push_back(spot);
        k.places.push_back(RoomPoint(room, {RoomPrefab::kPileX * sx, RoomPrefab::kPileZ}));
        k.places.push_back(RoomPoint(room, {0, RoomPrefab::kRoomSlotZ}));
        const float h = LevelLayout::kRoomHalfSize + 0.2f;
        k.blocked.push_back({room.position - glm::vec2(h), room.position + glm::vec2(h)});
        const ZoneLayout* zone = room.zoneIndex >= 0 && room.zoneIndex < static_cast<int>(level.zones.size()) ? &level.zones[room.zoneIndex] : nullptr;
        const glm::vec2 target = zone && !zone->open ? zone->slot.position : spot;
        for (const glm::vec2 a : anchors) k.ways.emplace_back(a, target);
        // Guests who leave head for the doorway itself, past the way-out point.
        k.ways.emplace_back(target, glm::vec2(level.exit.x, level.floors.front().min.y));
    }
    for (std::size_t i = 0; i < level.patrol.size(); ++i) {
        k.ways.emplace_back(i == 0 ? level.staffSpawn : level.patrol[i - 1], level.patrol[i]);
    }
    k.blocked.push_back({level.desk.position - glm::vec2(2.6f, 2.0f), level.desk.position + glm::vec2(2.6f, 2.0f)});
    k.blocked.push_back({level.upgradeDesk.position - glm::vec2(1.8f), level.upgradeDesk.position + glm::vec2(1.8f)});
    return k;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Nothing solid within 2.3 m (placeMargin) of a place or 0.7 m of a way, nothing at all on a room, a desk or
// off the lobby's floor.
bool Fits(const LoungePlan& plan, const KeepClear& k, const Rect& lobby, float placeMargin = 2.3f) {
    if (plan.extent.min.x < lobby.min.x || plan.extent.min.y < lobby.min.y || plan.extent.max.x > lobby.max.x ||
        plan.extent.max.y > lobby.max.y) {
        return false;
    }
    for (const Rect& r : k.blocked) {
        if (Overlaps(plan.extent, r)) return false;
    }
    for (const LoungePiece& piece : plan.pieces) {
        for (const glm::vec2 p : k.places) {
            if (glm::distance(piece.at, p) < placeMargin) return false;
        }
        const glm::vec2 reach = piece.half + glm::vec2(0.7f);
        for (const auto& [from, to] : k.ways) {
            const float length = glm::distance(from, to);
            const int steps = std::max(1, static_cast<int>(length / 0.2f));
            for (int i = 0; i <= steps; ++i) {
                const glm::vec2 d = glm::abs(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)) - piece.at);
                if (d.x < reach.x && d.y < reach.y) return false;
            }
        }
    }
    return true;
}

// The lounge nearest the lobby's front corner on that side (sx: +1 west, -1 east) that keeps
// clear of every way; the full one where it fits anywhere, else the compact one; none where
// neither fits before the lobby's middle.
std::optional<LoungePlan> PlaceLounge(const Rect& lobby, const KeepClear& k, float sx) {
    for (const bool compact : {false, true}) {
        for (float slide = 0; slide < (lobby.max.x - lobby.min.x) / 2; slide += 0.5f) {
            const glm::vec2 corner{sx > 0 ? lobby.min.x + 0.15f + slide : lobby.max.x - 0.15f - slide, lobby.min.y + 0.15f};
            LoungePlan plan = PlanLounge(compact, corner, sx, 1);
            if (Fits(plan, k, lobby)) return plan;
        }
    }
    return std::nullopt;
}

bool InsideRoom(const LevelLayout& level, glm::vec2 p, float margin) {
    const float h = LevelLayout::kRoomHalfSize + margin;
    return std::any_of(level.rooms.begin(), level.rooms.end(), [&](const RoomLayout& r) {
        return std::abs(p.x - r.position.x) < h && std::abs(p.y - r.position.y) < h;
    });
}

// A hallway runner in the lobby carpet's burgundy down the middle of a wing's widest stretch of
// floor beside its rooms (under the closed wing's shade, which is drawn above it).
void Runner(DecorBatch& b, const FloorLayout& f, const LevelLayout& level) {
    const bool alongZ = f.max.y - f.min.y >= f.max.x - f.min.x;
    const int across = alongZ ? 0 : 1;
    const float lo = f.min[across], hi = f.max[across];
    std::vector<std::pair<float, float>> taken;
    for (const RoomLayout& room : level.rooms) {
        if (room.position.x < f.min.x || room.position.x > f.max.x || room.position.y < f.min.y || room.position.y > f.max.y) continue;
        const float reach = LevelLayout::kRoomHalfSize + 0.2f;
        taken.emplace_back(room.position[across] - reach, room.position[across] + reach);
    }
    std::sort(taken.begin(), taken.end());
    float bestFrom = lo, bestTo = lo, from = lo;
    for (const auto& [a, z] : taken) {
        if (a - from > bestTo - bestFrom) bestFrom = from, bestTo = a;
        from = std::max(from, z);
    }
    if (hi - from > bestTo - bestFrom) bestFrom = from, bestTo = hi;
    bestFrom = std::max(bestFrom, lo), bestTo = std::min(bestTo, hi);
    const float gap = bestTo - bestFrom;
    if (gap < 2.0f) return;
    const float width = std::clamp(gap * 0.3f, 1.2f, 2.4f), middle = (bestFrom + bestTo) / 2;
    const int along = 1 - across;
    const float start = f.min[along], end = f.max[along] - 1.0f, length = end - start;
    auto piece = [&](float offset, float w, float y, const glm::vec4& color) {
        glm::vec2 size, centre;
        size[across] = w;
        size[along] = length;
        centre[across] = middle + offset;
        centre[along] = (start + end) / 2;
        b.Add(ShapeType::Plane, {size.x, 0, size.y}, {centre.x, y, centre.y}, color);
    };
    piece(0, width, 0.0045f, ColorFromHex(0x8E2A38));
    for (const float side : {-1.0f, 1.0f}) piece(side * (width / 2 - 0.14f), 0.1f, 0.0055f, ColorFromHex(0xE8B94A));
}

// Windows along the outer walls (both faces), the baseboard and the cap of every wall.
void DressWalls(DecorBatch& b, const LevelLayout& level) {
    const float t = level.wallThickness;
    const float h = level.wallHeight;
    const glm::vec4 base = ColorFromHex(0x4A5A78);
    const glm::vec4 cap = ColorFromHex(0xFFFFFF);
    for (const WallLayout& w : level.walls) {
        const glm::vec2 d = w.to - w.from;
        const float length = glm::length(d);
        if (length <= 0) continue;
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        const glm::quat turn = PrefabKit::Yaw(yaw);
        const glm::vec2 mid = (w.from + w.to) * 0.5f;
        b.Add(ShapeType::Box, {t + 0.05f, 0.22f, length + t + 0.05f}, PrefabKit::At(mid, 0.11f), base, turn);
        b.Add(ShapeType::Box, {t + 0.08f, 0.1f, length + t + 0.08f}, PrefabKit::At(mid, h), cap, turn);
        const int windows = static_cast<int>(std::floor((length - 2.0f) / 4.0f));
        for (int i = 0; i < windows; ++i) {
            const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(windows);
            const glm::vec2 at = w.from + d * along;
            b.Add(ShapeType::Box, {t + 0.06f, 1.25f, 2.1f}, PrefabKit::At(at, 1.8f), cap, turn);
            b.Add(ShapeType::Box, {t + 0.1f, 1.0f, 1.8f}, PrefabKit::At(at, 1.8f), ColorFromHex(0x9FD3F0), turn);
            b.Add(ShapeType::Box, {t + 0.12f, 1.0f, 0.08f}, PrefabKit::At(at, 1.8f), cap, turn);
            b.Add(ShapeType::Box, {t + 0.3f, 0.08f, 2.3f}, PrefabKit::At(at, 1.14f), cap, turn);
        }
    }
}

// The entrance: the doorway between the two walls nearest the guests' way in, its frame and
// lintel, glass doors slid open behind the walls, a sign over it, a carpet to the reception.
void Entrance(Scene& s, Transform& parent, DecorBatch& b, const LevelLayout& level, const Rect& building) {
    float left = -1e9f, right = 1e9f;
    const float x = level.guestSpawn.x;
    for (const WallLayout& w : level.walls) {
        if (std::abs(w.from.y - building.min.y) > 0.01f || std::abs(w.to.y - building.min.y) > 0.01f) continue;
        const float lo = std::min(w.from.x, w.to.x), hi = std::max(w.from.x, w.to.x);
        if (hi <= x) left = std::max(left, hi);
        if (lo >= x) right = std::min(right, lo);
    }
    if (left < -1e8f || right > 1e8f) return;
    const float z = building.min.y;
    const float inner = level.wallThickness / 2;
    const glm::vec4 frame = ColorFromHex(0xF4EFE6);
    for (const float px : {left + inner, right - inner}) {
        b.Add(ShapeType::Box, {0.3f, level.wallHeight, 0.45f}, {px, level.wallHeight / 2, z}, frame);
    }
    const float width = right - left;
    // The lintel carries the sign on its street face, within the walls' height, so that it hides
    // no more of the lobby than the walls do.
    constexpr float kLintel = 0.75f;
    b.Add(ShapeType::Box, {width + 0.3f, kLintel, 0.45f}, {(left + right) / 2, level.wallHeight - kLintel / 2, z}, frame);
    // The doors, open: glass behind the wall on either side, outside.
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& door = PrefabKit::Child(s, parent, side < 0 ? "DoorLeft" : "DoorRight",
                                            {(side < 0 ? left : right) + side * 1.25f, 0.92f, z - inner - 0.06f});
        PrefabKit::Shape(door, ShapeType::Box, {2.4f, 1.84f, 0.06f}, glm::vec3(0), {0.7f, 0.88f, 0.97f, 0.45f});
        b.Add(ShapeType::Box, {2.5f, 0.08f, 0.1f}, {(side < 0 ? left : right) + side * 1.25f, 1.86f, z - inner - 0.06f}, frame);
    }
    Transform& signs = PrefabKit::Child(s, parent, "EntranceSign").transform();
    HotelDecor::Sign(s, signs, "HotelSign", "HOTEL", {(left + right) / 2, level.wallHeight - kLintel / 2, z - 0.27f}, 3.4f, 0.62f,
                     ColorFromHex(0x27436B), ColorFromHex(0xFFD36B), 0);
    // The red carpet from the doors to the desk, edged in gold.
    const float deskZ = level.desk.position.y - 0.7f;
    if (deskZ > z) {
        const float mid = (z + deskZ) / 2, len = deskZ - z;
        b.Add(ShapeType::Plane, {2 * kCarpetHalfWidth, 0, len}, {x, 0.008f, mid}, ColorFromHex(0x9E2B3A));
        for (const float side : {-1.0f, 1.0f}) {
            b.Add(ShapeType::Plane, {0.12f, 0, len}, {x + side * (kCarpetHalfWidth - 0.12f), 0.011f, mid}, ColorFromHex(0xE8B94A));
        }
    }
    // Outside: the mat and the walk to the street.
    b.Add(ShapeType::Plane, {width, 0, 3.95f}, {(left + right) / 2, 0.0f, z - 1.975f}, ColorFromHex(0xB9AE9E));
}

// The outside is merged by side (south, west, east, north), so that a side off screen costs nothing.
struct Sides {
    DecorBatch side[4];
    // What stands round the building, in pieces 16 m long and one band deep (on the street the
    // pavement's lamps, the cars on the road, the trees across it; the gardens' trees): a mesh is
    // culled by its bounding sphere, and one sphere round a whole side took in the lobby's view, so
    // its trees and cars were drawn in every frame.
    std::map<std::pair<int, int>, DecorBatch> pieces;
    const Rect* r = nullptr;
    DecorBatch& Street(glm::vec2 p, int band) { return pieces[{static_cast<int>(std::floor(p.x / 16.0f)), band}]; }
    DecorBatch& Garden(glm::vec2 p) {
        const bool north = p.y > r->max.y;
        const int band = north ? 3 : p.x < r->min.x ? 4 : 5;
        return pieces[{static_cast<int>(std::floor((north ? p.x : p.y) / 16.0f)), band}];
    }
    DecorBatch& At(glm::vec2 p) {
        if (p.y < r->min.y) return side[0];
        if (p.x < r->min.x) return side[1];
        if (p.x > r->max.x) return side[2];
        return side[3];
    }
};

void Outside(DecorBatch& ground, Sides& sides, const LevelLayout& level, const Rect& r) {
    DecorBatch& things = sides.side[0];
    const float t = level.wallThickness / 2;
    const glm::vec4 grass = ColorFromHex(0x8CCB6A);
    const glm::vec4 pavement = ColorFromHex(0xD8D1C4);
    const glm::vec4 road = ColorFromHex(0x5E6372);
    const float far = 60;
    const float pavementEnd = r.min.y - 4.0f;
    const float roadEnd = pavementEnd - 7.0f;
    const float farPavement = roadEnd - 2.5f;
    // The street along the front: pavement, kerbs, the road, its middle line and a crossing.
    Ground(ground, {r.min.x - far, pavementEnd}, {r.max.x + far, r.min.y - t}, -0.02f, pavement);
    Ground(ground, {r.min.x - far, roadEnd}, {r.max.x + far, pavementEnd}, -0.04f, road);
    Ground(ground, {r.min.x - far, farPavement}, {r.max.x + far, roadEnd}, -0.02f, pavement);
    for (const float kz : {pavementEnd, roadEnd}) {
        things.Add(ShapeType::Box, {r.max.x - r.min.x + 2 * far, 0.12f, 0.25f}, {(r.min.x + r.max.x) / 2, 0.0f, kz}, ColorFromHex(0xBDB4A5));
    }
    const float lineZ = (pavementEnd + roadEnd) / 2;
    for (float lx = r.min.x - far + 1; lx < r.max.x + far; lx += 4) {
        if (std::abs(lx - level.guestSpawn.x) < 3) continue;
        things.Add(ShapeType::Plane, {2.0f, 0, 0.2f}, {lx, -0.02f, lineZ}, ColorFromHex(0xF4F1E8));
    }
    for (float cz = pavementEnd - 0.6f; cz > roadEnd + 0.3f; cz -= 1.0f) {
        things.Add(ShapeType::Plane, {3.2f, 0, 0.5f}, {level.guestSpawn.x, -0.02f, cz}, ColorFromHex(0xF4F1E8));
    }
    // Gardens all round.
    Ground(ground, {r.min.x - far, farPavement - far}, {r.max.x + far, farPavement}, -0.04f, grass);
    Ground(ground, {r.min.x - far, r.min.y - t}, {r.min.x - t, r.max.y + far}, -0.04f, grass);
    Ground(ground, {r.max.x + t, r.min.y - t}, {r.max.x + far, r.max.y + far}, -0.04f, grass);
    Ground(ground, {r.min.x - t, r.max.y + t}, {r.max.x + t, r.max.y + far}, -0.04f, grass);
    // A gravel path round the building, each side's in that side's batch: in the street's, it
    // stretched the street's bounds over the whole building, and the street's trees and cars were
    // drawn in every view.
    const glm::vec4 gravel = ColorFromHex(0xE6DCC8);
    Ground(sides.side[1], {r.min.x - 2.2f, r.min.y - t}, {r.min.x - t, r.max.y + 2.2f}, -0.02f, gravel);
    Ground(sides.side[2], {r.max.x + t, r.min.y - t}, {r.max.x + 2.2f, r.max.y + 2.2f}, -0.02f, gravel);
    Ground(sides.side[3], {r.min.x - t, r.max.y + t}, {r.max.x + t, r.max.y + 2.2f}, -0.02f, gravel);
    // Hedges by the walls, trees in the gardens and across the street, lamps along the pavement.
    int variant = 0;
    for (const float x : {r.min.x - 2.9f, r.max.x + 2.9f}) {
        sides.At({x, r.min.y + 1}).Add(ShapeType::RoundedBox, {1.1f, 1.0f, r.max.y - r.min.y - 1.0f}, {x, 0.5f, (r.min.y + r.max.y) / 2 + 0.5f},
                                        ColorFromHex(0x4E9E48), glm::quat(1, 0, 0, 0), 0.45f);
    }
    for (float z = r.min.y + 2; z < r.max.y + 8; z += 8.0f) {
        for (const float x : {r.min.x - 6.5f, r.max.x + 6.5f}) {
            const glm::vec2 at{x + static_cast<float>(variant % 3 - 1) * 0.6f, z + static_cast<float>(variant % 2) * 1.2f};
            Tree(sides.Garden(at), at, 1.0f + 0.15f * static_cast<float>(variant % 3), variant);
            ++variant;
        }
    }
    for (float x = r.min.x - 4; x < r.max.x + 6; x += 9.0f) {
        const glm::vec2 at{x, r.max.y + 6.0f + static_cast<float>(variant % 2) * 1.5f};
        Tree(sides.Garden(at), at, 1.1f, variant);
        ++variant;
    }
    for (float x = r.min.x - 14; x < r.max.x + 16; x += 8.0f) {
        const glm::vec2 at{x + static_cast<float>(variant % 3) * 0.5f, farPavement - 3.0f - static_cast<float>(variant % 2) * 1.8f};
        Tree(sides.Street(at, 2), at, 1.0f + 0.1f * static_cast<float>(variant % 3), variant);
        ++variant;
    }
    for (float x = r.min.x - 16; x < r.max.x + 18; x += 8.0f) {
        if (std::abs(x - level.guestSpawn.x) < 4) continue;
        const float z = pavementEnd + 0.6f;
        DecorBatch& lamps = sides.Street({x, z}, 0);
        lamps.Add(ShapeType::Cylinder, {0.14f, 3.4f, 0.14f}, {x, 1.7f, z}, ColorFromHex(0x3B3656));
        lamps.Add(ShapeType::RoundedBox, {0.6f, 0.18f, 0.35f}, {x, 3.4f, z}, ColorFromHex(0xFFF1C1), glm::quat(1, 0, 0, 0), 0.06f);
    }
    struct Parked {
        glm::vec2 offset;
        std::uint32_t paint;
    };
    for (const Parked& car : {Parked{{7.5f, -1.8f}, 0xE8505B}, Parked{{-9.0f, 1.8f}, 0xFFC83D}, Parked{{22.0f, 1.8f}, 0x4C86F0}}) {
        const glm::vec2 at{level.guestSpawn.x + car.offset.x, lineZ + car.offset.y};
        Car(sides.Street(at, 1), at, ColorFromHex(car.paint));
    }
}

// The ground inside the building's outline that no floor covers (a courtyard): the cells of the
// grid the floors' edges make, each left open.
std::vector<Rect> OpenCells(const LevelLayout& level) {
    std::vector<float> xs, zs;
    for (const FloorLayout& f : level.floors) {
        xs.insert(xs.end(), {f.min.x, f.max.x});
        zs.insert(zs.end(), {f.min.y, f.max.y});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    std::vector<Rect> open;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            const glm::vec2 c{(xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2};
            const bool covered = std::any_of(level.floors.begin(), level.floors.end(), [&](const FloorLayout& f) {
                return c.x > f.min.x && c.x < f.max.x && c.y > f.min.y && c.y < f.max.y;
            });
            if (!covered) open.push_back({{xs[i], zs[j]}, {xs[i + 1], zs[j + 1]}});
        }
    }
    return open;
}

// A courtyard garden: lawn, a gravel walk round it and across, a fountain in the middle, flower
// beds, benches, hedges along the walls and trees kept off its far side (a tree there would hide
// the rooms beyond the wall from the camera).
void Courtyard(DecorBatch& b, const Rect& c, float wall) {
    const float t = wall / 2;
    const glm::vec2 lo = c.min + glm::vec2(t), hi = c.max - glm::vec2(t);
    const glm::vec2 mid = (lo + hi) * 0.5f;
    const glm::vec2 size = hi - lo;
    Ground(b, lo, hi, -0.04f, ColorFromHex(0x8CCB6A));
    const glm::vec4 gravel = ColorFromHex(0xE6DCC8);
    const float inset = 2.2f, walk = 1.4f;
    Ground(b, {lo.x + inset, lo.y + inset}, {hi.x - inset, lo.y + inset + walk}, -0.02f, gravel);
    Ground(b, {lo.x + inset, hi.y - inset - walk}, {hi.x - inset, hi.y - inset}, -0.02f, gravel);
    Ground(b, {lo.x + inset, lo.y + inset}, {lo.x + inset + walk, hi.y - inset}, -0.02f, gravel);
    Ground(b, {hi.x - inset - walk, lo.y + inset}, {hi.x - inset, hi.y - inset}, -0.02f, gravel);
    Ground(b, {mid.x - walk / 2, lo.y + inset}, {mid.x + walk / 2, hi.y - inset}, -0.015f, gravel);
    Ground(b, {lo.x + inset, mid.y - walk / 2}, {hi.x - inset, mid.y + walk / 2}, -0.015f, gravel);
    // The fountain.
    b.Add(ShapeType::Cylinder, {5.0f, 0.1f, 5.0f}, {mid.x, -0.01f, mid.y}, gravel);
    b.Add(ShapeType::Cylinder, {4.0f, 0.6f, 4.0f}, {mid.x, 0.3f, mid.y}, ColorFromHex(0xF4EFE6));
    b.Add(ShapeType::Cylinder, {3.5f, 0.62f, 3.5f}, {mid.x, 0.32f, mid.y}, ColorFromHex(0x6FC3E8));
    b.Add(ShapeType::Cylinder, {0.5f, 1.4f, 0.5f}, {mid.x, 0.7f, mid.y}, ColorFromHex(0xF4EFE6));
    b.Add(ShapeType::Cylinder, {1.5f, 0.18f, 1.5f}, {mid.x, 1.4f, mid.y}, ColorFromHex(0xF4EFE6));
    b.Add(ShapeType::Sphere, {1.1f, 0.5f, 1.1f}, {mid.x, 1.6f, mid.y}, ColorFromHex(0xA9DDF3));
    // Flower beds in the four lawns, benches facing the fountain.
    static const glm::vec4 kFlowers[] = {ColorFromHex(0xFF7A8A), ColorFromHex(0xFFD36B), ColorFromHex(0xB58CF0), ColorFromHex(0xFFFFFF)};
    const glm::vec2 quarter = size * 0.25f;
    int variant = 0;
    for (const float dx : {-1.0f, 1.0f}) {
        for (const float dz : {-1.0f, 1.0f}) {
            const glm::vec2 at = mid + glm::vec2(dx * (quarter.x + 0.3f), dz * quarter.y);
            b.Add(ShapeType::RoundedBox, {3.2f, 0.3f, 2.2f}, {at.x, 0.15f, at.y}, ColorFromHex(0x8A5A3A), glm::quat(1, 0, 0, 0), 0.3f);
            for (int f = 0; f < 6; ++f) {
                const glm::vec2 p = at + glm::vec2(-1.05f + 0.42f * static_cast<float>(f), (f % 2 ? 0.4f : -0.35f));
                b.Add(ShapeType::Sphere, {0.5f, 0.4f, 0.5f}, {p.x, 0.42f, p.y}, kFlowers[(f + variant) % 4]);
            }
            ++variant;
            // A bench on the walk beside the fountain, its back to the lawn.
            const glm::vec2 bench = mid + glm::vec2(0, dz * 3.6f) + glm::vec2(dx * 1.9f, 0);
            b.Add(ShapeType::Box, {1.6f, 0.08f, 0.5f}, {bench.x, 0.45f, bench.y}, PrefabKit::kWood);
            b.Add(ShapeType::Box, {1.6f, 0.4f, 0.08f}, {bench.x, 0.7f, bench.y + dz * 0.25f}, PrefabKit::kWood);
            for (const float lx : {-0.7f, 0.7f}) b.Add(ShapeType::Box, {0.08f, 0.45f, 0.45f}, {bench.x + lx, 0.22f, bench.y}, ColorFromHex(0x3B3656));
        }
    }
    // Hedges along the side walls, lamps at the walk's corners.
    for (const float x : {lo.x + 0.7f, hi.x - 0.7f}) {
        b.Add(ShapeType::RoundedBox, {1.0f, 0.9f, size.y - 1.6f}, {x, 0.45f, mid.y}, ColorFromHex(0x4E9E48), glm::quat(1, 0, 0, 0), 0.4f);
    }
    for (const float x : {lo.x + inset + walk / 2, hi.x - inset - walk / 2}) {
        for (const float z : {lo.y + inset + walk / 2, hi.y - inset - walk / 2}) {
            b.Add(ShapeType::Cylinder, {0.12f, 2.6f, 0.12f}, {x, 1.3f, z}, ColorFromHex(0x3B3656));
            b.Add(ShapeType::Sphere, {0.45f, 0.45f, 0.45f}, {x, 2.7f, z}, ColorFromHex(0xFFF1C1));
        }
    }
    // Trees in the near half of the lawns only.
    for (float z = lo.y + inset + walk + 2.0f; z < mid.y - 2.0f; z += 5.0f) {
        for (const float x : {lo.x + inset + walk + 1.8f, hi.x - inset - walk - 1.8f}) {
            Tree(b, {x, z}, 0.9f + 0.1f * static_cast<float>(variant % 3), variant);
            ++variant;
        }
    }
}

}  // namespace

GameObject& HotelDecor::Sign(Scene& s, Transform& parent, const std::string& name, const std::string& text, const glm::vec3& at,
                             float width, float height, const glm::vec4& board, const glm::vec4& ink, float tilt) {
    GameObject& go = PrefabKit::Child(s, parent, name);
    go.transform().SetPosition(parent.TransformPoint(at));
    // Read from the camera, which always looks along +z: facing -z, leaning back.
    go.transform().SetRotation(Engine::Math::Euler(tilt, 0, 0));
    PrefabKit::Shape(go, ShapeType::Box, {width, height, 0.08f}, glm::vec3(0), board);
    PrefabKit::Shape(go, ShapeType::Box, {width - 0.12f, height - 0.12f, 0.09f}, glm::vec3(0),
                     glm::vec4(glm::mix(glm::vec3(board), glm::vec3(1), 0.12f), 1));
    GameObject& label = PrefabKit::Child(s, go.transform(), "Text", {0, 0, -0.06f});
    label.transform().SetLocalScale(glm::vec3(1.0f / kSignDensity));
    auto& rect = label.AddComponent<Engine::RectTransform>();
    rect.SetSizeDelta({width * kSignDensity, height * kSignDensity});
    label.AddComponent<Engine::Canvas>().SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    auto& t = label.AddComponent<Engine::Text>();
    t.SetText(text);
    t.SetFontSize(height * kSignDensity * 0.62f);
    t.SetBold(true);
    t.SetColor(ink);
    return go;
}

void HotelDecor::BuildOutside(Scene& s, Transform& parent, const LevelLayout& level) {
    GameObject& outside = PrefabKit::Child(s, parent, "Outside");
    const Rect r = Building(level);
    DecorBatch ground;
    Sides sides;
    sides.r = &r;
    Outside(ground, sides, level, r);
    // The ground lies under everything and casts nothing.
    ground.Build(s, outside.transform(), "Ground", false);
    const char* names[] = {"Street", "GardenWest", "GardenEast", "GardenNorth"};
    for (int i = 0; i < 4; ++i) {
        // Nothing outside casts a shadow: the shadow pass would draw every tree of a side each frame.
        if (!sides.side[i].Empty()) sides.side[i].Build(s, outside.transform(), names[i], false);
    }
    const char* bands[] = {"StreetLamps", "StreetCars", "StreetTrees", "GardenNorthTrees", "GardenWestTrees", "GardenEastTrees"};
    for (const auto& [cell, batch] : sides.pieces) {
        batch.Build(s, outside.transform(), bands[cell.second] + std::to_string(cell.first), false);
    }
    int n = 0;
    for (const Rect& cell : OpenCells(level)) {
        DecorBatch garden;
        Courtyard(garden, cell, level.wallThickness);
        garden.Build(s, outside.transform(), "Courtyard" + std::to_string(n++), false);
    }
}

void HotelDecor::BuildInside(Scene& s, Transform& parent, const LevelLayout& level) {
    GameObject& inside = PrefabKit::Child(s, parent, "Dressing");
    Transform& t = inside.transform();
    const Rect r = Building(level);
    DecorBatch floors, walls, furniture;
    // The lobby in checked tiles (the floor itself is the light tile), the wings in planks.
    for (const FloorLayout& f : level.floors) {
        const bool lobby = f.name == level.floors.front().name;
        if (lobby) {
            // Every cell is drawn (the floor's own box is not), so the lobby costs one layer.
            constexpr float kTile = 1.5f;
            const float carpetEnd = level.desk.position.y - 0.7f;
            const int columns = static_cast<int>(std::ceil((f.max.x - f.min.x) / kTile - 1e-3f));
            const int rows = static_cast<int>(std::ceil((f.max.y - f.min.y) / kTile - 1e-3f));
            // A mosaic on either side of the carpet, halfway to the lobby's rooms, so that the open
            // floor between the desk and the rooms reads as a lobby's and not as a plain grid; a
            // border of darker tiles round the edge.
            float roomEdge = (f.max.x - f.min.x) / 2;
            for (const RoomLayout& room : level.rooms) {
                if (room.position.y > f.min.y && room.position.y < f.max.y) {
                    roomEdge = std::min(roomEdge, std::abs(room.position.x - level.guestSpawn.x) - LevelLayout::kRoomHalfSize);
                }
            }
            const float mosaicOffset = (kCarpetHalfWidth + roomEdge) / 2;
            const int mosaicRow = static_cast<int>(((f.min.y + f.max.y) / 2 - f.min.y) / kTile);
            int mosaicColumn[2];
            for (int side = 0; side < 2; ++side) {
                const float mx = level.guestSpawn.x + (side == 0 ? -mosaicOffset : mosaicOffset);
                mosaicColumn[side] = static_cast<int>((mx - f.min.x) / kTile);
            }
            // A framed panel: teal and cream tiles in a border of walnut.
            const glm::vec4 kMosaicFrame = ColorFromHex(0xC39A78), kMosaicField = ColorFromHex(0xF6F0E4), kMosaicMiddle = ColorFromHex(0x4F9C98);
            constexpr glm::ivec2 kMosaicHalf{2, 3};
            // Cells at the far edges are cut to the floor.
            for (int ix = 0; ix < columns; ++ix) {
                for (int iz = 0; iz < rows; ++iz) {
                    const float x = f.min.x + static_cast<float>(ix) * kTile, z = f.min.y + static_cast<float>(iz) * kTile;
                    const glm::vec2 size{std::min(kTile, f.max.x - x), std::min(kTile, f.max.y - z)};
                    const glm::vec2 c = glm::vec2(x, z) + size * 0.5f;
                    const bool underCarpet = std::abs(c.x - level.guestSpawn.x) < kCarpetHalfWidth && z + size.y <= carpetEnd + 1e-3f;
                    if (underCarpet) continue;
                    glm::vec4 color = kLobbyTileLight;
                    if (!InsideRoom(level, c, 0.8f)) {
                        const int dx = std::min(std::abs(ix - mosaicColumn[0]), std::abs(ix - mosaicColumn[1]));
                        const int dz = std::abs(iz - mosaicRow);
                        if (dx <= kMosaicHalf.x && dz <= kMosaicHalf.y) {
                            color = dx == kMosaicHalf.x || dz == kMosaicHalf.y ? kMosaicFrame : (dx + dz) % 2 ? kMosaicField : kMosaicMiddle;
                        } else if (ix == 0 || iz == 0 || ix == columns - 1 || iz == rows - 1) {
                            color = kMosaicFrame;
                        } else if ((ix + iz) % 2 == 1) {
                            color = ColorFromHex(0xD9CBB2);
                        }
                    }
                    floors.Add(ShapeType::Plane, {size.x, 0, size.y}, {c.x, 0.004f, c.y}, color);
                }
            }
        } else {
            for (float x = f.min.x + 0.8f; x < f.max.x; x += 0.8f) {
                floors.Add(ShapeType::Plane, {0.05f, 0, f.max.y - f.min.y}, {x, 0.003f, (f.min.y + f.max.y) / 2}, ColorFromHex(0xA67C55));
            }
            Runner(floors, f, level);
        }
    }
    DressWalls(walls, level);
    // Sconces on the inner faces of the side walls, between the rooms.
    for (float z = r.min.y + 2; z < r.max.y - 1; z += 7.0f) {
        for (const float x : {r.min.x + 0.2f, r.max.x - 0.2f}) {
            walls.Add(ShapeType::RoundedBox, {0.12f, 0.35f, 0.3f}, {x, 2.05f, z + 3.5f}, ColorFromHex(0xFFE7A0), glm::quat(1, 0, 0, 0), 0.05f);
        }
    }
    Entrance(s, t, floors, level, r);
    // The lounges are placed from the level's own layout: clear of its rooms and of every way.
    const FloorLayout& lobbyFloor = level.floors.front();
    const KeepClear keep = WhereCharactersGo(level);
    const auto west = PlaceLounge({lobbyFloor.min, lobbyFloor.max}, keep, 1);
    const auto east = PlaceLounge({lobbyFloor.min, lobbyFloor.max}, keep, -1);
    if (west) Lounge(s, t, furniture, "LoungeWest", *west, ColorFromHex(0x6C7BD1));
    if (east) Lounge(s, t, furniture, "LoungeEast", *east, ColorFromHex(0xD9735E));
    // Plants inside the doors, moved along the wall away from the doors where guests leaving cut
    // the corner to the way out (they pass the doorway's sides closer than the straight way says).
    const float doorZ = r.min.y + 0.75f;
    KeepClear nearDoor = keep;
    for (const auto& lounge : {west, east}) {
        if (lounge) nearDoor.blocked.push_back(lounge->extent);
    }
    for (const float side : {-1.0f, 1.0f}) {
        for (float off = 4.2f; off < 9.0f; off += 0.5f) {
            LoungePlan plant;
            const glm::vec2 at{level.guestSpawn.x + side * off, doorZ};
            plant.pieces = {{LoungePiece::PlantPiece, at, 0, glm::vec2(0.35f)}};
            plant.extent = {at - glm::vec2(0.35f), at + glm::vec2(0.35f)};
            if (!Fits(plant, nearDoor, {lobbyFloor.min, lobbyFloor.max}, 2.05f)) continue;
            Plant(s, t, furniture, side < 0 ? "PlantDoorLeft" : "PlantDoorRight", at, side < 0 ? 1 : 0);
            break;
        }
    }
    floors.Build(s, t, "Floors", false);
    walls.Build(s, t, "WallTrims", false);
    // Merged dressing casts no shadow (the shadow pass would draw it all every frame, seen or not);
    // the solid pieces, shapes of their own, still do.
    furniture.Build(s, t, "Furniture", false);
}

void HotelDecor::DressReception(Scene& s, Transform& desk) {
    DecorBatch b;
    // The counter's marble top and a lighter band along the front that the queue faces (+z here).
    b.Add(ShapeType::RoundedBox, {4.25f, 0.1f, 1.2f}, {0, 1.04f, 0}, ColorFromHex(0xF4EFE6), glm::quat(1, 0, 0, 0), 0.04f);
    b.Add(ShapeType::Box, {4.02f, 0.18f, 0.04f}, {0, 0.72f, 0.5f}, ColorFromHex(0xE8B94A));
    b.Add(ShapeType::Box, {4.02f, 0.1f, 0.04f}, {0, 0.12f, 0.5f}, ColorFromHex(0x4A3122));
    // The bell, a screen, a vase.
    b.Add(ShapeType::Cylinder, {0.34f, 0.04f, 0.34f}, {1.0f, 1.11f, 0.25f}, ColorFromHex(0x8A6A2A));
    b.Add(ShapeType::Sphere, {0.3f, 0.24f, 0.3f}, {1.0f, 1.15f, 0.25f}, ColorFromHex(0xFFC83D));
    b.Add(ShapeType::Sphere, {0.07f, 0.07f, 0.07f}, {1.0f, 1.29f, 0.25f}, ColorFromHex(0xFFE7A0));
    b.Add(ShapeType::Box, {0.7f, 0.45f, 0.05f}, {-0.9f, 1.38f, -0.25f}, ColorFromHex(0x2E2A3A));
    b.Add(ShapeType::Box, {0.62f, 0.37f, 0.06f}, {-0.9f, 1.38f, -0.25f}, ColorFromHex(0x6FB8E8));
    b.Add(ShapeType::Box, {0.08f, 0.2f, 0.08f}, {-0.9f, 1.16f, -0.25f}, ColorFromHex(0x2E2A3A));
    b.Add(ShapeType::Cylinder, {0.2f, 0.3f, 0.2f}, {1.75f, 1.24f, -0.1f}, ColorFromHex(0x6FB8E8));
    b.Add(ShapeType::Sphere, {0.34f, 0.3f, 0.34f}, {1.75f, 1.5f, -0.1f}, ColorFromHex(0xFF7A8A));
    // Two posts carry the sign (it floated over the receptionist's head). They take the place of
    // a key board that stood behind the sign, where the camera never saw it.
    for (const float x : {-1.55f, 1.55f}) {
        b.Add(ShapeType::Box, {0.09f, 2.3f, 0.09f}, {x, 1.15f, -1.0f}, ColorFromHex(0x1E3354));
    }
    b.Build(s, desk, "Dressing", false);
    // The receptionist, behind the counter, facing the queue.
    GameObject& clerk = PrefabKit::Child(s, desk, "Receptionist", {0, 0, -0.85f});
    Engine::CharacterLook look = CharacterLooks::Receptionist();
    Engine::CharacterRig::Build(s, clerk.transform(), look);
    // Behind the counter her shadow would fall on the counter's own: not worth the shadow pass's
    // thousands of triangles.
    for (Engine::ShapeRenderer* r : clerk.GetComponentsInChildren<Engine::ShapeRenderer>()) r->castShadows = false;
    Sign(s, desk, "ReceptionSign", "RECEPTION", {0, 2.35f, -1.0f}, 3.4f, 0.75f, ColorFromHex(0x27436B), ColorFromHex(0xFFD36B));
}

void HotelDecor::DressUpgradeDesk(Scene& s, Transform& desk) {
    DecorBatch b;
    b.Add(ShapeType::RoundedBox, {2.2f, 0.1f, 0.95f}, {0, 1.04f, 0.8f}, ColorFromHex(0xF4EFE6), glm::quat(1, 0, 0, 0), 0.04f);
    b.Add(ShapeType::Box, {2.02f, 0.18f, 0.04f}, {0, 0.72f, 0.38f}, ColorFromHex(0xFFC83D));
    // A laptop and a toolbox on the counter.
    b.Add(ShapeType::Box, {0.6f, 0.04f, 0.4f}, {-0.5f, 1.11f, 0.8f}, ColorFromHex(0x2E2A3A));
    b.Add(ShapeType::Box, {0.6f, 0.4f, 0.04f}, {-0.5f, 1.3f, 1.0f}, ColorFromHex(0x6FB8E8), Engine::Math::Euler(-15, 0, 0));
    b.Add(ShapeType::RoundedBox, {0.55f, 0.28f, 0.3f}, {0.55f, 1.23f, 0.85f}, ColorFromHex(0xE8505B), glm::quat(1, 0, 0, 0), 0.05f);
    // The sign's posts, as at the reception.
    for (const float x : {-1.05f, 1.55f}) b.Add(ShapeType::Box, {0.08f, 2.05f, 0.08f}, {x, 1.02f, 1.35f}, ColorFromHex(0x1F6B43));
    b.Build(s, desk, "Dressing", false);
    GameObject& sign = Sign(s, desk, "UpgradeSign", "UPGRADES", {0.25f, 2.1f, 1.35f}, 2.9f, 0.62f, ColorFromHex(0x2E9E62), glm::vec4(1));
    // Its icon: a gold arrow pointing up, at the sign's left.
    DecorBatch arrow;
    const glm::vec4 gold = ColorFromHex(0xFFD36B);
    arrow.Add(ShapeType::Box, {0.14f, 0.32f, 0.06f}, {-1.12f, -0.08f, -0.06f}, gold);
    arrow.Add(ShapeType::Box, {0.14f, 0.3f, 0.06f}, {-1.2f, 0.06f, -0.06f}, gold, Engine::Math::Euler(0, 0, -45));
    arrow.Add(ShapeType::Box, {0.14f, 0.3f, 0.06f}, {-1.04f, 0.06f, -0.06f}, gold, Engine::Math::Euler(0, 0, 45));
    arrow.Build(s, sign.transform(), "Icon", false);
    if (Transform* text = sign.transform().Find("Text")) text->SetLocalPosition({0.18f, 0, -0.06f});
}

}  // namespace Lodgecraft::Content
