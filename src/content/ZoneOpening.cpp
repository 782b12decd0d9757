#include "content/ZoneOpening.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "content/LevelLayout.h"
#include "content/PrefabKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {
namespace {
constexpr glm::vec4 kShade{0.25f, 0.22f, 0.3f, 0.45f};
constexpr glm::vec4 kGlow{1.0f, 0.92f, 0.6f, 0.55f};
constexpr float kWayIn = 2.4f;  // the rope across the way in stands this far inside the wing
constexpr float kInset = 0.6f;  // an end post stands this far from the wall it meets
constexpr float kEps = 0.01f;

// One straight rope: drawn between its end posts, held (the collider) from end to end into whatever
// it meets there (a wall, a room, another rope).
struct Span {
    int along = 0;  // the axis it runs along: 0 = x, 1 = z
    float at = 0;   // its place on the other axis
    float lo = 0, hi = 0;
    float blockLo = 0, blockHi = 0;
    bool postLo = true, postHi = true;  // no post where another barrier's post stands
};

bool Near(float a, float b) { return std::abs(a - b) <= kEps; }

// The stretches of `along`-line `at` between `lo` and `hi` where no wall stands.
std::vector<std::pair<float, float>> Unwalled(const LevelLayout& level, int along, float at, float lo, float hi) {
    const int across = 1 - along;
    std::vector<std::pair<float, float>> open = {{lo, hi}};
    for (const WallLayout& w : level.walls) {
        if (!Near(w.from[across], at) || !Near(w.to[across], at)) continue;
        const float from = std::min(w.from[along], w.to[along]), to = std::max(w.from[along], w.to[along]);
        std::vector<std::pair<float, float>> left;
        for (const auto& [a, b] : open) {
            if (from > a) left.emplace_back(a, std::min(b, from));
            if (to < b) left.emplace_back(std::max(a, to), b);
        }
        open = std::move(left);
    }
    std::erase_if(open, [](const auto& piece) { return piece.second - piece.first <= kEps; });
    return open;
}

// The open stretches of the line where floors `f` and `g` meet (their ends as drawn and held).
std::vector<Span> SharedEdges(const FloorLayout& f, const FloorLayout& g, const LevelLayout& level) {
    std::vector<Span> edges;
    struct Side {
        int along;
        float at;
        bool low;  // f's low side on the other axis: g lies below it
    };
    const Side sides[] = {{0, f.min.y, true}, {0, f.max.y, false}, {1, f.min.x, true}, {1, f.max.x, false}};
    for (const Side& side : sides) {
        const int across = 1 - side.along;
        if (!Near(side.low ? g.max[across] : g.min[across], side.at)) continue;
        const float lo = std::max(f.min[side.along], g.min[side.along]);
        const float hi = std::min(f.max[side.along], g.max[side.along]);
        if (hi - lo <= kEps) continue;
        for (const auto& [a, b] : Unwalled(level, side.along, side.at, lo, hi)) {
            Span e;
            e.along = side.along;
            e.at = side.at;
            e.lo = a;
            e.hi = b;
            edges.push_back(e);
        }
    }
    return edges;
}

// Whether `f`'s side on line x = `x` opens onto another floor at z = `z`.
bool FloorBeyond(const LevelLayout& level, const FloorLayout& f, float x, float z) {
    if (Unwalled(level, 1, x, z - kEps, z + kEps).empty()) return false;
    for (const FloorLayout& g : level.floors) {
        if (&g == &f) continue;
        const bool touches = Near(x, f.min.x) ? Near(g.max.x, x) : Near(g.min.x, x);
        if (touches && g.min.y < z - kEps && g.max.y > z + kEps) return true;
    }
    return false;
}

// An edge's rope: it starts at the way-in rope's line (meeting it at the post there) when it runs
// past it, and its posts stand off the walls at its ends; its hold reaches into them.
Span EdgeRope(Span e, float wayIn, float thickness) {
    const float from = e.lo, to = e.hi;
    if (e.along == 1 && to <= wayIn) {
        // All before the way in: nothing there to hold.
        e.hi = e.lo;
        e.blockHi = e.blockLo;
        return e;
    }
    e.lo += kInset;
    e.hi -= kInset;
    if (e.along == 1 && from < wayIn + kInset) {
        e.lo = wayIn;
        e.blockLo = wayIn;
    } else {
        e.blockLo = from - thickness / 2;
    }
    e.blockHi = to + thickness / 2;
    return e;
}

// Rooms standing across the rope's line cut it short; its hold reaches into their walls.
void ClearOfRooms(Span& s, const LevelLayout& level) {
    const float h = LevelLayout::kRoomHalfSize + 0.3f;
    const int across = 1 - s.along;
    const float middle = (s.lo + s.hi) * 0.5f;
    for (const RoomLayout& r : level.rooms) {
        if (std::abs(r.position[across] - s.at) > h) continue;
        const float c = r.position[s.along];
        if (c + h <= s.blockLo || c - h >= s.blockHi) continue;
        if (c < middle) {
            s.lo = std::max(s.lo, c + h);
            s.blockLo = std::max(s.blockLo, c + LevelLayout::kRoomHalfSize - 0.1f);
            s.postLo = true;
        } else {
            s.hi = std::min(s.hi, c - h);
            s.blockHi = std::min(s.blockHi, c - LevelLayout::kRoomHalfSize + 0.1f);
            s.postHi = true;
        }
    }
}

glm::vec3 On(const Span& s, float v) { return s.along == 0 ? glm::vec3(v, 0, s.at) : glm::vec3(s.at, 0, v); }

// The rope's posts and the body-only box that holds along it (no part of the navigation mesh).
void Rope(Engine::Scene& scene, ZoneOpening& opening, Engine::Transform& barrier, const Span& s, const LevelLayout& level) {
    const float held = s.blockHi - s.blockLo;
    if (held > kEps) {
        const glm::vec3 centre = On(s, (s.blockLo + s.blockHi) * 0.5f) + glm::vec3(0, level.wallHeight / 2, 0);
        const std::string name = "Block" + std::to_string(opening.blocks.size());
        Engine::GameObject& block = PrefabKit::Child(scene, barrier, name, centre);
        const float t = level.wallThickness;
        block.AddComponent<Engine::BoxCollider>().SetSize(s.along == 0 ? glm::vec3(held, level.wallHeight, t) : glm::vec3(t, level.wallHeight, held));
        opening.blocks.emplace_back(&block);
    }
    if (s.hi - s.lo < 1) return;
    const int posts = std::max(2, static_cast<int>(std::round((s.hi - s.lo) / 2.2f)) + 1);
    const float step = (s.hi - s.lo) / static_cast<float>(posts - 1);
    const glm::vec4 gold = Engine::ColorFromHex(0xE8B94A);
    const glm::vec4 rope = Engine::ColorFromHex(0xB0243A);
    const int first = barrier.ChildCount();
    for (int i = 0; i < posts; ++i) {
        const float v = s.lo + step * static_cast<float>(i);
        Engine::GameObject& post = PrefabKit::Child(scene, barrier, "Post" + std::to_string(first + i), On(s, v));
        const bool drawn = (i > 0 || s.postLo) && (i + 1 < posts || s.postHi);
        if (drawn) {
            // Plain boxes: ten posts of round shapes would cost more triangles than a character.
            PrefabKit::Shape(post, Engine::ShapeType::Box, {0.34f, 0.06f, 0.34f}, {0, 0.03f, 0}, gold);
            PrefabKit::Shape(post, Engine::ShapeType::Box, {0.1f, 1.0f, 0.1f}, {0, 0.5f, 0}, gold);
            PrefabKit::Shape(post, Engine::ShapeType::Box, glm::vec3(0.18f), {0, 1.02f, 0}, gold);
        }
        if (i + 1 < posts) {
            const bool x = s.along == 0;
            const glm::vec3 size = x ? glm::vec3(step, 0.09f, 0.09f) : glm::vec3(0.09f, 0.09f, step);
            const glm::vec3 offset = x ? glm::vec3(step / 2, 0.85f, 0) : glm::vec3(0, 0.85f, step / 2);
            PrefabKit::Shape(post, Engine::ShapeType::Box, size, offset, rope);
        }
    }
}

}  // namespace

void ZoneOpening::Open() {
    if (m_State != State::Closed) return;
    // Shown as the level loads: a zone bought in an earlier game is simply open.
    if (scene().GetTime().GameTime() < 0.5f) {
        OpenAtOnce();
        return;
    }
    m_State = State::Opening;
    m_T = 0;
    LeaveClosed();
}

void ZoneOpening::OpenAtOnce() {
    const bool wasClosed = m_State == State::Closed;
    m_State = State::Open;
    if (wasClosed) LeaveClosed();
    if (Engine::GameObject* b = barrier.Get()) b->SetActive(false);
    if (Engine::ShapeRenderer* s = shade.Get()) s->gameObject().SetActive(false);
}

void ZoneOpening::LeaveClosed() {
    // The way is free as soon as the rope starts to lift: the player walks in under it.
    for (const auto& block : blocks) {
        if (Engine::GameObject* b = block.Get()) b->SetActive(false);
    }
    for (const auto& shared : m_Shared) {
        ZoneOpening* s = shared.Get();
        if (!s) continue;
        const bool all = std::all_of(s->sides.begin(), s->sides.end(), [](const auto& side) { return !side || side->Opened(); });
        if (all) s->Open();
    }
}

bool ZoneOpening::Blocks(glm::vec2 a, glm::vec2 b, float radius) const {
    if (m_State != State::Closed) return false;
    // The segment against each block's ground rectangle grown by the body's radius; from a start
    // already within that reach, only a segment through the block itself counts.
    auto crosses = [&a, &b](glm::vec2 lo, glm::vec2 hi) {
        float t0 = 0, t1 = 1;
        const glm::vec2 d = b - a;
        for (int k = 0; k < 2; ++k) {
            if (std::abs(d[k]) < 1e-6f) {
                if (a[k] < lo[k] || a[k] > hi[k]) return false;
                continue;
            }
            float u0 = (lo[k] - a[k]) / d[k], u1 = (hi[k] - a[k]) / d[k];
            if (u0 > u1) std::swap(u0, u1);
            t0 = std::max(t0, u0);
            t1 = std::min(t1, u1);
            if (t0 > t1) return false;
        }
        return true;
    };
    for (const auto& ref : blocks) {
        Engine::GameObject* go = ref.Get();
        const Engine::BoxCollider* box = go && go->ActiveInHierarchy() ? go->GetComponent<Engine::BoxCollider>() : nullptr;
        if (!box) continue;
        const glm::vec3 p = go->transform().Position();
        const glm::vec2 half(box->Size().x / 2, box->Size().z / 2), centre(p.x, p.z);
        const glm::vec2 lo = centre - half - radius, hi = centre + half + radius;
        const bool within = a.x > lo.x && a.x < hi.x && a.y > lo.y && a.y < hi.y;
        if (within ? crosses(centre - half, centre + half) : crosses(lo, hi)) return true;
    }
    return false;
}

void ZoneOpening::Update() {
    if (m_State != State::Opening) return;
    m_T += scene().GetTime().DeltaTime() / std::max(seconds, 1e-3f);
    const float t = std::min(m_T, 1.0f);
    // The barrier rises and shrinks away in the first half; the floor flashes warm, then clears.
    if (Engine::GameObject* b = barrier.Get()) {
        const float u = std::min(t * 2, 1.0f);
        b->transform().SetLocalPosition({0, 3.0f * u * u, 0});
        b->transform().SetLocalScale(glm::vec3(1, 1 - u, 1));
        if (u >= 1) b->SetActive(false);
    }
    if (Engine::ShapeRenderer* s = shade.Get()) {
        const float flash = t < 0.3f ? t / 0.3f : 1 - (t - 0.3f) / 0.7f;
        glm::vec4 c = glm::mix(kShade, kGlow, std::min(t / 0.3f, 1.0f));
        c.a = kGlow.a * std::clamp(flash, 0.0f, 1.0f);
        s->color = c;
    }
    if (t >= 1) OpenAtOnce();
}

ZoneOpening& ZoneOpening::Build(Engine::Scene& s, Engine::Transform& parent, const FloorLayout& floor, const LevelLayout& level,
                                const std::vector<std::string>& closedFloors) {
    Engine::GameObject& go = PrefabKit::Child(s, parent, "Opening" + floor.name);
    auto& opening = go.AddComponent<ZoneOpening>();
    const glm::vec2 size = floor.max - floor.min;
    const glm::vec2 middle = (floor.max + floor.min) * 0.5f;
    Engine::GameObject& shade = PrefabKit::Child(s, go.transform(), "Shade", PrefabKit::At(middle, 0.007f));
    auto& cover = PrefabKit::Shape(shade, Engine::ShapeType::Plane, {size.x, 0, size.y}, glm::vec3(0), kShade);
    cover.unlit = true;
    cover.castShadows = false;
    opening.shade = &cover;
    Engine::GameObject& barrier = PrefabKit::Child(s, go.transform(), "Barrier");
    opening.barrier = &barrier;

    // Across the way in (from the lobby, south), a little inside the wing, between the rooms
    // standing across that line. Where the wing's side opens onto another floor the rope runs on to
    // the edge's own barrier, whose post it hangs on.
    Span way;
    way.at = floor.min.y + kWayIn;
    way.lo = floor.min.x + kInset;
    way.hi = floor.max.x - kInset;
    way.blockLo = floor.min.x;
    way.blockHi = floor.max.x;
    if (FloorBeyond(level, floor, floor.min.x, way.at)) {
        way.lo = floor.min.x;
        way.postLo = false;
    }
    if (FloorBeyond(level, floor, floor.max.x, way.at)) {
        way.hi = floor.max.x;
        way.postHi = false;
    }
    ClearOfRooms(way, level);
    Rope(s, opening, barrier.transform(), way, level);

    // Along the edges to floors that are always open (a hall reached through another wing); the
    // lobby's edge is the way in, and an edge to another closed wing is the two wings' own.
    for (const FloorLayout& other : level.floors) {
        if (&other == &floor || &other == &level.floors.front()) continue;
        if (std::find(closedFloors.begin(), closedFloors.end(), other.name) != closedFloors.end()) continue;
        for (const Span& edge : SharedEdges(floor, other, level)) {
            Span rope = EdgeRope(edge, way.at, level.wallThickness);
            ClearOfRooms(rope, level);
            Rope(s, opening, barrier.transform(), rope, level);
        }
    }
    return opening;
}

ZoneOpening* ZoneOpening::BuildShared(Engine::Scene& s, Engine::Transform& parent, ZoneOpening& a, const FloorLayout& floorA,
                                      ZoneOpening& b, const FloorLayout& floorB, const LevelLayout& level) {
    const std::vector<Span> edges = SharedEdges(floorA, floorB, level);
    if (edges.empty()) return nullptr;
    Engine::GameObject& go = PrefabKit::Child(s, parent, "Opening" + floorA.name + floorB.name);
    auto& opening = go.AddComponent<ZoneOpening>();
    Engine::GameObject& barrier = PrefabKit::Child(s, go.transform(), "Barrier");
    opening.barrier = &barrier;
    const float wayIn = std::max(floorA.min.y, floorB.min.y) + kWayIn;
    for (const Span& edge : edges) {
        Span rope = EdgeRope(edge, wayIn, level.wallThickness);
        ClearOfRooms(rope, level);
        Rope(s, opening, barrier.transform(), rope, level);
    }
    opening.sides = {&a, &b};
    a.m_Shared.emplace_back(&opening);
    b.m_Shared.emplace_back(&opening);
    return &opening;
}

}  // namespace Lodgecraft::Content
