/*
 * Takes a snapshot of the scene in each late update, picks one target from it and poses two scene
 * objects by that target. Gather turns live components into plain values, and Choose works from
 * those values alone, so its priorities can be tried without a scene. LateUpdate joins them and
 * has to gather first, or Choose would decide on the previous frame's state. The chosen target
 * stays readable through Current until the next late update.
 */
#include "camera_flow/GuideArrow.h"

#include <cmath>
#include <limits>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GuestGroupController.h"
#include "hotel/RoomController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"

namespace Lodgecraft {
namespace {

// Height is left out, so elevation does not affect which item is nearest: (0, 5, 0) to (3, 0, 4)
// counts as 5.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Linear scan that gives nullopt for an empty list or when `wanted` accepts nothing. The
// comparison is strict, so of two equally distant items the earlier one in the list wins.
template <class List, class Wanted>
std::optional<glm::vec3> Nearest(const glm::vec3& from, const List& list, Wanted&& wanted) {
    std::optional<glm::vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& item : list) {
        if (!wanted(item)) continue;
        // Rooms are located by their door, piles and spots by their position. The compile-time
        // test lets one template serve both, since the branch naming an absent field is discarded.
        const glm::vec3 at = [&] {
            if constexpr (requires { item.door; }) return item.door;
            else return item.position;
        }();
        const float d = Flat(from, at);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

}  // namespace

RoomType GuideArrow::RoomFor(GuestGroupType group) {
    switch (group) {
        case GuestGroupType::Family: return RoomType::Family;
        case GuestGroupType::Party: return RoomType::Party;
        case GuestGroupType::Couple: break;
    }
    return RoomType::Normal;
}

GuideArrow::Target GuideArrow::Choose(const Situation& s) {
    if (!s.introduced || s.blocked) return {};
    const auto found = [](Kind kind, const std::optional<glm::vec3>& at) { return at ? Target{kind, *at} : Target{}; };
    if (s.leading) {
        // Any free room takes any group; the room of its own type is the one it pays best in.
        const RoomType wanted = *s.leading;
        if (auto at = Nearest(s.player, s.rooms, [&](const Situation::Room& r) { return r.free && r.type == wanted; })) {
            return {Kind::Room, *at};
        }
        if (auto at = Nearest(s.player, s.rooms, [](const Situation::Room& r) { return r.free; })) return {Kind::Room, *at};
    }
    // Also reached while leading a group when no room is free. The capacity test keeps a pile
    // without places from counting as full, as 0 >= 0 would.
    if (auto at = Nearest(s.player, s.piles, [](const Situation::Pile& p) { return p.capacity > 0 && p.total >= p.capacity; })) {
        return {Kind::FullPile, *at};
    }
    // Affordability is tested before distance: with 120 money, a near spot owing 150 is passed
    // over for a farther one owing 100.
    if (auto at = Nearest(s.player, s.spots, [&](const Situation::Spot& p) { return p.owed > 0 && p.owed <= s.money; })) {
        return {Kind::Spot, *at};
    }
    if (s.upgradeDesk) return {Kind::UpgradeDesk, *s.upgradeDesk};
    return found(Kind::Pile, Nearest(s.player, s.piles, [](const Situation::Pile& p) { return p.total > 0; }));
}

void GuideArrow::Gather(Situation& s) const {
    s.rooms.clear();
    s.piles.clear();
    s.spots.clear();
    // At most one of each per linked room (and per zone spot): the lists never grow after the first frame.
    s.rooms.reserve(rooms.size());
    s.piles.reserve(rooms.size());
    s.spots.reserve(rooms.size() + zoneSlots.size());
    s.leading.reset();
    s.upgradeDesk.reset();
    // Missing references fall back to neutral values here: the origin, false or 0. Without
    // `introduced`, Choose therefore gives no target.
    s.player = glm::vec3(0);
    s.introduced = introduced && introduced->Get();
    s.blocked = blocked && blocked->Get();
    if (const Engine::Transform* p = player.Get()) s.player = p->Position();
    s.money = money ? money->Get() : 0;
    if (const FollowingLineController* l = line.Get()) {
        if (const GuestGroupController* first = l->GetFirstGuestGroup()) s.leading = RoomFor(first->Type());
    }
    // The parts of a link are tested separately: a missing door drops the room, yet its pile and
    // spot can still be listed.
    for (const RoomLink& link : rooms) {
        const RoomController* room = link.room.Get();
        const Engine::Transform* door = link.door.Get();
        if (room && door && room->gameObject().ActiveInHierarchy()) {
            s.rooms.push_back({door->Position(), room->Type(), room->IsUnlock() && room->IsAvailable()});
        }
        if (const IdleArcade::StuffBundleController* pile = link.pile.Get(); pile && pile->gameObject().ActiveInHierarchy()) {
            // Places of one grid times the number of grids: size 2 x 3 x 4 with 2 sub-bundles is
            // 48 places, and at 5 per stack the capacity is 240.
            const int places = pile->size.x * pile->size.y * pile->size.z * static_cast<int>(pile->subBundleList.size());
            s.piles.push_back({pile->transform().Position(), pile->TotalValue(), places * pile->valuePerStuffStack});
        }
        if (const IdleArcade::UnlockableSlot* slot = link.unlockSlot.Get()) {
            if (slot->gameObject().ActiveInHierarchy() && !slot->IsUnlocked()) {
                // Pending value is taken off, so a spot whose pending value covers the rest owes 0
                // and Choose skips it.
                s.spots.push_back({slot->transform().Position(), slot->CurrentValue() - slot->PendingValue()});
            }
        }
    }
    for (const auto& ref : zoneSlots) {
        const IdleArcade::UnlockableSlot* slot = ref.Get();
        if (slot && slot->gameObject().ActiveInHierarchy() && !slot->IsUnlocked()) {
            s.spots.push_back({slot->transform().Position(), slot->CurrentValue() - slot->PendingValue()});
        }
    }
    if (const Engine::GameObject* desk = upgradeDesk.Get(); desk && desk->ActiveInHierarchy()) {
        for (const auto& ref : upgradeButtons) {
            const Engine::Button* button = ref.Get();
            if (button && button->gameObject().ActiveInHierarchy() && button->Interactable()) {
                s.upgradeDesk = desk->transform().Position();
                break;
            }
        }
    }
}

void GuideArrow::LateUpdate() {
    Gather(m_Situation);
    const Situation& s = m_Situation;
    m_Target = Choose(s);
    m_Clock += scene().GetTime().DeltaTime();
    const bool show = m_Target.kind != Kind::None;
    const float distance = Flat(s.player, m_Target.position);
    if (Engine::Transform* p = pointer.Get()) {
        const bool near = distance < hideWithin;
        if (p->gameObject().ActiveSelf() != (show && !near)) p->gameObject().SetActive(show && !near);
        if (show && !near) {
            glm::vec3 way = m_Target.position - s.player;
            way.y = 0;
            // The flat distance is at least hideWithin here, so with a positive hideWithin the
            // vector has a length to normalize.
            way = glm::normalize(way);
            // It rides ahead of the player's feet, nudging towards the target.
            const float nudge = 0.15f * std::sin(m_Clock * 6.0f);
            // The nudge swings by 0.15 either way, which keeps the arrow 1.55 to 1.85 ahead of the
            // player.
            p->SetPositionAndRotation(glm::vec3(s.player.x, 0.03f, s.player.z) + way * (1.7f + nudge), Engine::Math::LookRotation(way));
        }
    }
    if (Engine::Transform* m = marker.Get()) {
        if (m->gameObject().ActiveSelf() != show) m->gameObject().SetActive(show);
        if (show) {
            m->SetPosition(glm::vec3(m_Target.position.x, 0.04f, m_Target.position.z));
            const float pulse = 1.0f + 0.12f * std::sin(m_Clock * 5.0f);
            m->SetLocalScale(glm::vec3(pulse, 1, pulse));
        }
    }
}

}  // namespace Lodgecraft
