#include "content/HotelDecor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "content/DecorKit.h"
#include "content/PrefabKit.h"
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

// A lounge in a corner of the lobby: a rug, two sofas round a low table, a lamp and two plants.
// `sx` and `sz` point from the corner into the room.
void Lounge(Scene& s, Transform& parent, DecorBatch& b, const std::string& name, glm::vec2 corner, float sx, float sz,
            const glm::vec4& cloth) {
    const glm::vec2 middle = corner + glm::vec2(3.0f * sx, 3.3f * sz);
    b.Add(ShapeType::RoundedBox, {4.6f, 0.02f, 3.8f}, PrefabKit::At(middle, 0.012f), ColorFromHex(0xE7C7A0), glm::quat(1, 0, 0, 0), 0.4f);
    b.Add(ShapeType::RoundedBox, {4.2f, 0.02f, 3.4f}, PrefabKit::At(middle, 0.016f), ColorFromHex(0x3E8C8A), glm::quat(1, 0, 0, 0), 0.35f);
    // Against the side wall, facing into the room; and against the front wall, facing back.
    Sofa(s, parent, b, name + "SofaSide", corner + glm::vec2(0.75f * sx, 3.3f * sz), sx > 0 ? 90.0f : -90.0f, cloth);
    Sofa(s, parent, b, name + "SofaFront", corner + glm::vec2(3.0f * sx, 0.75f * sz), sz > 0 ? 0.0f : 180.0f, cloth);
    const glm::vec3 table{1.4f, 0.42f, 0.9f};
    GameObject& t = Block(s, parent, name + "Table", PrefabKit::At(middle + glm::vec2(0.2f * sx, 0.2f * sz), table.y / 2), table);
    PrefabKit::Shape(t, ShapeType::RoundedBox, table, glm::vec3(0), PrefabKit::kWood).cornerRadius = 0.06f;
    b.Add(ShapeType::Cylinder, {0.25f, 0.28f, 0.25f}, PrefabKit::At(middle + glm::vec2(0.0f, 0.2f * sz), 0.56f), ColorFromHex(0xF2F2F2));
    b.Add(ShapeType::Sphere, {0.35f, 0.3f, 0.35f}, PrefabKit::At(middle + glm::vec2(0.0f, 0.2f * sz), 0.8f), ColorFromHex(0xFF7A8A));
    FloorLamp(b, corner + glm::vec2(0.6f * sx, 0.6f * sz));
    Plant(s, parent, b, name + "PlantA", corner + glm::vec2(0.6f * sx, 5.9f * sz), 0);
    Plant(s, parent, b, name + "PlantB", corner + glm::vec2(5.6f * sx, 0.6f * sz), 1);
}

bool InsideRoom(const LevelLayout& level, glm::vec2 p, float margin) {
    const float h = LevelLayout::kRoomHalfSize + margin;
    return std::any_of(level.rooms.begin(), level.rooms.end(), [&](const RoomLayout& r) {
        return std::abs(p.x - r.position.x) < h && std::abs(p.y - r.position.y) < h;
    });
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
    const Rect* r = nullptr;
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
    // A gravel path round the building.
    const glm::vec4 gravel = ColorFromHex(0xE6DCC8);
    Ground(things, {r.min.x - 2.2f, r.min.y - t}, {r.min.x - t, r.max.y + 2.2f}, -0.02f, gravel);
    Ground(things, {r.max.x + t, r.min.y - t}, {r.max.x + 2.2f, r.max.y + 2.2f}, -0.02f, gravel);
    Ground(things, {r.min.x - t, r.max.y + t}, {r.max.x + t, r.max.y + 2.2f}, -0.02f, gravel);
    // Hedges by the walls, trees in the gardens and across the street, lamps along the pavement.
    int variant = 0;
    for (const float x : {r.min.x - 2.9f, r.max.x + 2.9f}) {
        sides.At({x, r.min.y + 1}).Add(ShapeType::RoundedBox, {1.1f, 1.0f, r.max.y - r.min.y - 1.0f}, {x, 0.5f, (r.min.y + r.max.y) / 2 + 0.5f},
                                        ColorFromHex(0x4E9E48), glm::quat(1, 0, 0, 0), 0.45f);
    }
    for (float z = r.min.y + 2; z < r.max.y + 8; z += 8.0f) {
        for (const float x : {r.min.x - 6.5f, r.max.x + 6.5f}) {
            const glm::vec2 at{x + static_cast<float>(variant % 3 - 1) * 0.6f, z + static_cast<float>(variant % 2) * 1.2f};
            Tree(sides.At(at), at, 1.0f + 0.15f * static_cast<float>(variant % 3), variant);
            ++variant;
        }
    }
    for (float x = r.min.x - 4; x < r.max.x + 6; x += 9.0f) {
        Tree(sides.side[3], {x, r.max.y + 6.0f + static_cast<float>(variant % 2) * 1.5f}, 1.1f, variant);
        ++variant;
    }
    for (float x = r.min.x - 14; x < r.max.x + 16; x += 8.0f) {
        Tree(things, {x + (variant % 3) * 0.5f, farPavement - 3.0f - (variant % 2) * 1.8f}, 1.0f + 0.1f * static_cast<float>(variant % 3), variant);
        ++variant;
    }
    for (float x = r.min.x - 16; x < r.max.x + 18; x += 8.0f) {
        if (std::abs(x - level.guestSpawn.x) < 4) continue;
        const float z = pavementEnd + 0.6f;
        things.Add(ShapeType::Cylinder, {0.14f, 3.4f, 0.14f}, {x, 1.7f, z}, ColorFromHex(0x3B3656));
        things.Add(ShapeType::RoundedBox, {0.6f, 0.18f, 0.35f}, {x, 3.4f, z}, ColorFromHex(0xFFF1C1), glm::quat(1, 0, 0, 0), 0.06f);
    }
    Car(things, {level.guestSpawn.x + 7.5f, lineZ - 1.8f}, ColorFromHex(0xE8505B));
    Car(things, {level.guestSpawn.x - 9.0f, lineZ + 1.8f}, ColorFromHex(0xFFC83D));
    Car(things, {level.guestSpawn.x + 22.0f, lineZ + 1.8f}, ColorFromHex(0x4C86F0));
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
            // Cells at the far edges are cut to the floor.
            for (float x = f.min.x; x < f.max.x - 1e-3f; x += kTile) {
                for (float z = f.min.y; z < f.max.y - 1e-3f; z += kTile) {
                    const glm::vec2 size{std::min(kTile, f.max.x - x), std::min(kTile, f.max.y - z)};
                    const int i = static_cast<int>(std::lround((x - f.min.x) / kTile) + std::lround((z - f.min.y) / kTile));
                    const glm::vec2 c = glm::vec2(x, z) + size * 0.5f;
                    const bool underCarpet = std::abs(c.x - level.guestSpawn.x) < kCarpetHalfWidth && z + size.y <= carpetEnd + 1e-3f;
                    if (underCarpet) continue;
                    const bool dark = i % 2 == 1 && !InsideRoom(level, c, 0.8f);
                    floors.Add(ShapeType::Plane, {size.x, 0, size.y}, {c.x, 0.004f, c.y}, dark ? ColorFromHex(0xD9CBB2) : kLobbyTileLight);
                }
            }
        } else {
            for (float x = f.min.x + 0.8f; x < f.max.x; x += 0.8f) {
                floors.Add(ShapeType::Plane, {0.05f, 0, f.max.y - f.min.y}, {x, 0.003f, (f.min.y + f.max.y) / 2}, ColorFromHex(0xA67C55));
            }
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
    Lounge(s, t, furniture, "LoungeWest", {r.min.x + 0.15f, r.min.y + 0.15f}, 1, 1, ColorFromHex(0x6C7BD1));
    Lounge(s, t, furniture, "LoungeEast", {r.max.x - 0.15f, r.min.y + 0.15f}, -1, 1, ColorFromHex(0xD9735E));
    // Plants inside the doors.
    const float doorZ = r.min.y + 0.75f;
    Plant(s, t, furniture, "PlantDoorLeft", {level.guestSpawn.x - 4.2f, doorZ}, 1);
    Plant(s, t, furniture, "PlantDoorRight", {level.guestSpawn.x + 4.2f, doorZ}, 0);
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
    // The key board on the wall behind.
    b.Add(ShapeType::Box, {2.6f, 1.0f, 0.08f}, {0, 1.6f, -1.55f}, PrefabKit::kWood);
    for (int i = 0; i < 6; ++i) {
        b.Add(ShapeType::Box, {0.12f, 0.2f, 0.06f}, {-1.0f + 0.4f * static_cast<float>(i), 1.55f, -1.5f}, ColorFromHex(0xFFC83D));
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
