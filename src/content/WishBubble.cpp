/*
 * Builds a group's bubble once, then drives it each frame from the list the group currently stands
 * in. Build makes the shapes and sets the references, and Start hides the bubble. LateUpdate
 * compares Waiting() with m_Showing, switches the object only when they differ, and draws both the
 * pop and the bob from m_Shown, which restarts at each switch.
 */
#include "content/WishBubble.h"

#include <cmath>

#include "content/PrefabKit.h"
#include "content/RoomTypeIcon.h"
#include "hotel/CheckInReception.h"
#include "hotel/GuestGroupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {
namespace {

// Leaning back towards the camera, which looks down along +z.
constexpr float kTilt = 50;
constexpr float kPopSeconds = 0.25f;

RoomType Wanted(GuestGroupType type) {
    switch (type) {
        case GuestGroupType::Couple: return RoomType::Normal;
        case GuestGroupType::Family: return RoomType::Family;
        case GuestGroupType::Party: return RoomType::Party;
    }
    // Reached only by a value outside the three named types.
    return RoomType::Normal;
}

// A quick overshoot, then rest at 1.
float Pop(float t) {
    if (t >= 1) return 1;
    // The curve starts at 0 (u = -1 gives 1 - 3.55 + 2.55), peaks near 1.2 about halfway, then
    // settles to 1.
    const float s = 1.70158f * 1.5f;
    const float u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}

}  // namespace

bool WishBubble::Waiting() const {
    const GuestGroupController* g = group.Get();
    if (!g) return false;
    // The cast gives null for any other kind of list and for no list at all, so both count as not
    // waiting.
    return dynamic_cast<const CheckInReception*>(g->currentGuestGroupList.Get()) != nullptr;
}

void WishBubble::Start() {
    // Matches m_Showing, which starts false: LateUpdate acts only on a change, so a bubble left
    // active here would stay visible until its group had queued and left.
    if (Engine::GameObject* b = bubble.Get()) b->SetActive(false);
}

void WishBubble::LateUpdate() {
    Engine::GameObject* b = bubble.Get();
    if (!b) return;
    const bool waiting = Waiting();
    if (waiting != m_Showing) {
        m_Showing = waiting;
        m_Shown = 0;
        b->SetActive(waiting);
    }
    if (!m_Showing) return;
    m_Shown += scene().GetTime().DeltaTime();
    const float bob = 0.08f * std::sin(m_Shown * 3.0f);
    // Position and rotation are set in world space each frame, so the bubble keeps its tilt
    // however the group turns. The bob moves it 0.08 either way, one cycle in about 2.1 seconds.
    b->transform().SetPosition(transform().Position() + glm::vec3(0, height + bob, 0));
    b->transform().SetRotation(Engine::Math::Euler(kTilt, 0, 0));
    b->transform().SetLocalScale(glm::vec3(Pop(m_Shown / kPopSeconds)));
}

WishBubble& WishBubble::Build(Engine::Scene& s, Engine::GameObject& groupObject, GuestGroupController& group) {
    auto& wish = groupObject.AddComponent<WishBubble>();
    wish.group = &group;
    wish.wanted = Wanted(group.type);
    Engine::GameObject& bubble = PrefabKit::Child(s, groupObject.transform(), "WishBubble");
    // The balloon: a white disc ringed in the type's colour (gold for a VIP), with a tail.
    Engine::GameObject& balloon = PrefabKit::Child(s, bubble.transform(), "Balloon");
    // The pieces are laid out flat, and this turn stands them up: local y becomes depth, so the
    // rim at -0.01 lies behind the white disc, and local -z points down, where the tail goes.
    balloon.transform().SetLocalRotation(Engine::Math::Euler(-90, 0, 0));
    const glm::vec4 rim = group.isVip ? Engine::ColorFromHex(0xFFC83D) : RoomTypeIcon::Color(wish.wanted);
    auto piece = [&](Engine::ShapeType shape, glm::vec3 size, glm::vec3 center, glm::vec4 color) -> Engine::ShapeRenderer& {
        auto& r = PrefabKit::Shape(balloon, shape, size, center, color);
        r.unlit = true;
        r.castShadows = false;
        return r;
    };
    piece(Engine::ShapeType::Disc, {1.05f, 0, 1.05f}, {0, -0.01f, 0}, rim);
    piece(Engine::ShapeType::Disc, {0.9f, 0, 0.9f}, {0, 0, 0}, glm::vec4(1));
    Engine::GameObject& tail = PrefabKit::Child(s, balloon.transform(), "Tail", {0, -0.012f, -0.5f});
    // Turned by 45 degrees, the square box points a corner downwards.
    tail.transform().SetLocalRotation(Engine::Math::Euler(0, 45, 0));
    auto& t = PrefabKit::Shape(tail, Engine::ShapeType::Box, {0.22f, 0.01f, 0.22f}, glm::vec3(0), rim);
    t.unlit = true;
    t.castShadows = false;
    Engine::GameObject& icon = RoomTypeIcon::Build(s, bubble.transform(), wish.wanted, 0.78f);
    icon.transform().SetLocalPosition({0, 0, -0.03f});
    if (group.isVip) {
        Engine::GameObject& crown = RoomTypeIcon::Crown(s, bubble.transform(), 0.7f);
        crown.transform().SetLocalPosition({0, 0.62f, -0.03f});
    }
    wish.bubble = &bubble;
    return wish;
}

}  // namespace Lodgecraft::Content
