#include "content/ZoneOpening.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>

#include "content/LevelLayout.h"
#include "content/PrefabKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {
namespace {
constexpr glm::vec4 kShade{0.25f, 0.22f, 0.3f, 0.45f};
constexpr glm::vec4 kGlow{1.0f, 0.92f, 0.6f, 0.55f};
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
}

void ZoneOpening::OpenAtOnce() {
    m_State = State::Open;
    if (Engine::GameObject* b = barrier.Get()) b->SetActive(false);
    if (Engine::ShapeRenderer* s = shade.Get()) s->gameObject().SetActive(false);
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

ZoneOpening& ZoneOpening::Build(Engine::Scene& s, Engine::Transform& parent, const FloorLayout& floor, const LevelLayout& level) {
    Engine::GameObject& go = PrefabKit::Child(s, parent, "Opening" + floor.name);
    auto& opening = go.AddComponent<ZoneOpening>();
    const glm::vec2 size = floor.max - floor.min;
    const glm::vec2 middle = (floor.max + floor.min) * 0.5f;
    Engine::GameObject& shade = PrefabKit::Child(s, go.transform(), "Shade", PrefabKit::At(middle, 0.007f));
    auto& cover = PrefabKit::Shape(shade, Engine::ShapeType::Plane, {size.x, 0, size.y}, glm::vec3(0), kShade);
    cover.unlit = true;
    cover.castShadows = false;
    opening.shade = &cover;

    // Across the way in, a little inside the wing, between the rooms standing across that line.
    const float z = floor.min.y + 2.4f;
    float lo = floor.min.x + 0.6f, hi = floor.max.x - 0.6f;
    for (const RoomLayout& r : level.rooms) {
        const float h = LevelLayout::kRoomHalfSize + 0.3f;
        if (std::abs(r.position.y - z) > h) continue;
        if (r.position.x < middle.x) lo = std::max(lo, r.position.x + h);
        else hi = std::min(hi, r.position.x - h);
    }
    Engine::GameObject& barrier = PrefabKit::Child(s, go.transform(), "Barrier");
    opening.barrier = &barrier;
    if (hi - lo < 1) return opening;
    const int posts = std::max(2, static_cast<int>(std::round((hi - lo) / 2.2f)) + 1);
    const glm::vec4 gold = Engine::ColorFromHex(0xE8B94A);
    const glm::vec4 rope = Engine::ColorFromHex(0xB0243A);
    for (int i = 0; i < posts; ++i) {
        const float x = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(posts - 1);
        Engine::GameObject& post = PrefabKit::Child(s, barrier.transform(), "Post" + std::to_string(i), {x, 0, z});
        // Plain boxes: ten posts of round shapes would cost more triangles than a character.
        PrefabKit::Shape(post, Engine::ShapeType::Box, {0.34f, 0.06f, 0.34f}, {0, 0.03f, 0}, gold);
        PrefabKit::Shape(post, Engine::ShapeType::Box, {0.1f, 1.0f, 0.1f}, {0, 0.5f, 0}, gold);
        PrefabKit::Shape(post, Engine::ShapeType::Box, glm::vec3(0.18f), {0, 1.02f, 0}, gold);
        if (i + 1 < posts) {
            const float step = (hi - lo) / static_cast<float>(posts - 1);
            PrefabKit::Shape(post, Engine::ShapeType::Box, {step, 0.09f, 0.09f}, {step / 2, 0.85f, 0}, rope);
        }
    }
    return opening;
}

}  // namespace Lodgecraft::Content
