/*
 * Plays the hotel level through scripted input, as a person would by finger, keys or stick. Update
 * runs once a frame: it handles the upgrade menu or waits out a blocked moment, otherwise it ends
 * a finished task, lets Choose pick the next by fixed priority, and walks to its goal along a
 * navigation path bent around closed zones. Tasks share one set of state (target index, group,
 * timers, route), which Start resets and Finish clears, so a change of task goes through that
 * pair. A separate small tapper presses the next button on the game-over panel once its animations
 * have settled.
 */
#include "app/AutoplayDriver.h"
#include "ui/visibility/RectTransformTween.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "framework/template/GameOverUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "characters/FollowingLineController.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/PrefabKit.h"
#include "content/ZoneOpening.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomController.h"
#include "hotel/RoomTriggerSlot.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "upgrades/HireStaffItemUI.h"
#include "upgrades/PlayerUpgradeItemUI.h"
#include "upgrades/StaffUpgradeItemUI.h"
#include "upgrades/UpgradeMenu.h"
#include "upgrades/UpgradeStaffTriggerSlot.h"

namespace Lodgecraft::App {
namespace {

constexpr float kArrive = 0.3f;          // close enough to a goal, horizontally
constexpr double kStuckSeconds = 2.5;    // walking without getting anywhere
constexpr double kTaskSeconds = 45;      // any task longer than this is given up
constexpr double kCooldownSeconds = 6;   // a target given up is left alone this long
// Upper limit on how many walking frames a route is kept; a goal that moves more than half a unit
// forces a new one sooner.
constexpr int kReplanFrames = 20;

// Height is left out, so a goal whose origin lies above or below the player's feet can still count
// as reached.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Rooms and zones share one index range, rooms first. With 5 rooms, index 4 is the last room and
// index 6 is zones[1]. An index below zero or past the last zone gives null, as does an entry
// without a slot, so callers test the result.
const IdleArcade::UnlockableSlot* SlotAt(const Content::HotelLevelController& level, int index) {
    const int rooms = static_cast<int>(level.rooms.size());
    if (index < 0) return nullptr;
    if (index < rooms) return level.rooms[static_cast<std::size_t>(index)].unlockSlot.Get();
    const auto zone = static_cast<std::size_t>(index - rooms);
    return zone < level.zones.size() ? level.zones[zone].slot.Get() : nullptr;
}

// The money a slot still needs beyond what is already flying to it.
int Owed(const IdleArcade::UnlockableSlot& slot) { return slot.CurrentValue() - slot.PendingValue(); }

// A slot whose remaining price is wholly in flight owes 0 and stops being payable before it
// unlocks. That lets the driver move on instead of waiting for the last money to land.
bool Payable(const IdleArcade::UnlockableSlot* slot) {
    return slot && slot->gameObject().ActiveInHierarchy() && !slot->IsUnlocked() && Owed(*slot) > 0;
}

// A buy button that a tap would work once the menu is shown: shown and not greyed out by the
// money (the menu's own input switch is left aside: it is off while the menu is closed).
bool Tappable(const Engine::Button* button) {
    return button && button->gameObject().ActiveInHierarchy() && button->Interactable();
}

// Gives the point to tap. An element without a RectTransform yields (0, 0), which is a screen
// position and not an error mark.
glm::vec2 ScreenCentre(const Engine::Component& element) {
    const auto* rect = element.GetComponent<Engine::RectTransform>();
    return rect ? rect->ScreenRect().Center() : glm::vec2(0);
}

bool AnySlotLeft(const Content::HotelLevelController& level) {
    const int slots = static_cast<int>(level.rooms.size() + level.zones.size());
    for (int i = 0; i < slots; ++i) {
        const IdleArcade::UnlockableSlot* slot = SlotAt(level, i);
        if (slot && !slot->IsUnlocked()) return true;
    }
    return false;
}

}  // namespace

const char* AutoplayDriver::TaskName(Task task) {
    switch (task) {
        case Task::None: return "none";
        case Task::Lead: return "lead";
        case Task::Fetch: return "fetch";
        case Task::Clean: return "clean";
        case Task::Collect: return "collect";
        case Task::Pay: return "pay";
        case Task::Upgrade: return "upgrade";
        case Task::Idle: return "idle";
    }
    return "?";
}

const char* AutoplayDriver::SteeringName(Steering steering) {
    switch (steering) {
        case Steering::Pointer: return "pointer";
        case Steering::Keys: return "keys";
        case Steering::Stick: return "stick";
    }
    return "?";
}

// Compares against SteeringName, so the accepted words are exactly the ones that function returns,
// case included. A new mode has to be added to this list as well as to the switch.
std::optional<AutoplayDriver::Steering> AutoplayDriver::SteeringFromName(std::string_view name) {
    for (Steering s : {Steering::Pointer, Steering::Keys, Steering::Stick}) {
        if (name == SteeringName(s)) return s;
    }
    return std::nullopt;
}

// The pointer's base is half the screen size, read once here. Drags start from it and Release puts
// the finger back on it, so both must use the same point.
AutoplayDriver::AutoplayDriver(Content::HotelLevelController& level, Engine::ScriptedInputSource& input, Steering steering)
    : m_Level(level), m_Scene(level.scene()), m_Input(input), m_Steering(steering) {
    if (const auto* in = m_Scene.GetSystem<Engine::Input>()) m_Base = in->ScreenSize() * 0.5f;
}

// The one clock behind the task limit, the stuck check, the patience on arrival and the cooldowns,
// so their times can be compared directly.
double AutoplayDriver::Now() const { return m_Scene.GetTime().GameTimeExact(); }


glm::vec3 AutoplayDriver::PlayerPosition() const {
    const Engine::GameObject* body = m_Level.player.body.Get();
    return body ? body->transform().Position() : glm::vec3(0);
}

// A fading menu does not count as open: taps wait until the fade is over and the canvas group both
// interacts and blocks raycasts.
bool AutoplayDriver::MenuOpen() const {
    const UpgradeMenu* menu = m_Level.menu.menu.Get();
    const Engine::CanvasGroup* group = menu ? menu->canvasGroup.Get() : nullptr;
    return group && !menu->IsFading() && group->Interactable() && group->BlocksRaycasts();
}

bool AutoplayDriver::MenuFading() const {
    const UpgradeMenu* menu = m_Level.menu.menu.Get();
    return menu && menu->IsFading();
}

// Writes the tap position to at only when it returns true. Choose and StillWorthIt call it just
// for the yes or no, WorkMenu for the position, so the decision to visit the desk and the taps
// made there follow the same rule.
bool AutoplayDriver::NextPurchase(glm::vec2& at) const {
    const auto& panel = m_Level.menu;
    // Staff first, in rank order; then one level of every upgrade while rooms are still to buy
    // (the money goes to rooms first), and any level once everything is bought.
    for (const auto& hire : panel.hireStaff) {
        if (hire && Tappable(hire->buyButton.Get())) {
            at = ScreenCentre(*hire->buyButton);
            return true;
        }
    }
    const Content::GameValues& v = *m_Level.values;
    // The limit is compared with the current level. While a slot is still locked it is 1, so an
    // upgrade at level 0 qualifies and one at level 1 does not; afterwards the limit is out of the
    // way and the button's own state decides.
    const int most = AnySlotLeft(m_Level) ? 1 : std::numeric_limits<int>::max();
    const struct {
        const Engine::Button* button;
        int level;
    } upgrades[] = {
        {panel.playerCapability ? panel.playerCapability->buyButton.Get() : nullptr, v.playerCapabilityLevel->Get()},
        {panel.staffCapability ? panel.staffCapability->buyButton.Get() : nullptr, v.staffCapabilityLevel->Get()},
        {panel.playerCleaningSpeed ? panel.playerCleaningSpeed->buyButton.Get() : nullptr, v.playerCleaningUpTimeLevel->Get()},
        {panel.staffCleaningSpeed ? panel.staffCleaningSpeed->buyButton.Get() : nullptr, v.staffCleaningUpTimeLevel->Get()},
    };
    for (const auto& u : upgrades) {
        if (u.level < most && Tappable(u.button)) {
            at = ScreenCentre(*u.button);
            return true;
        }
    }
    return false;
}

// Makes one input change per frame: lift the walking finger, press, lift, then choose again. A
// press and its release must fall on different frames, because the input holds just one pointer
// state at a time.
void AutoplayDriver::WorkMenu() {
    if (m_Pressed) {
        Release();
        return;
    }
    if (m_MenuPressed) {
        m_Input.SetPointer(m_MenuTapAt, false);
        m_MenuPressed = false;
        return;
    }
    // A frame between taps: the items show the new levels and prices before the next choice.
    glm::vec2 at;
    if (!NextPurchase(at)) {
        const Engine::Button* close = m_Level.menu.closeButton.Get();
        if (!close) return;
        at = ScreenCentre(*close);
        // Remembers that closing was asked for. StillWorthIt then keeps the task although nothing
        // is left to buy, and Done waits for the menu to be neither open nor fading.
        m_MenuClosed = true;
    }
    m_MenuTapAt = at;
    m_Input.SetPointer(at, true);
    m_MenuPressed = true;
    ++m_MenuTaps;
}

// A cooldown matches on task and index together, so a room given up for cleaning can still be
// chosen for collecting. Fetch and Upgrade have a single target and use index 0.
bool AutoplayDriver::OnCooldown(Task task, int index) const {
    return std::any_of(m_Cooldowns.begin(), m_Cooldowns.end(),
                       [&](const Cooldown& c) { return c.task == task && c.index == index && c.until > Now(); });
}

// The order of the blocks is the priority: lead, pay, upgrade, fetch, clean, collect, idle. The
// first block with a candidate returns, so moving one changes how the hotel is played. Nothing is
// modified here, which lets Update and StillWorthIt call it as a question while a task is running.
AutoplayDriver::Choice AutoplayDriver::Choose() const {
    const glm::vec3 here = PlayerPosition();
    const auto* line = m_Level.player.line.Get();
    const int money = m_Level.values->money->Get();
    const auto& rooms = m_Level.rooms;
    // Picks the room with the smallest straight-line distance, not the shortest walk. Missing
    // rooms, rooms the predicate rejects and rooms on cooldown are passed over; if none remains,
    // the untouched Choice comes back and callers see Task::None.
    auto nearestRoom = [&](Task task, auto&& wanted) {
        Choice best;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const RoomController* room = rooms[i].room.Get();
            if (!room || !wanted(rooms[i], *room) || OnCooldown(task, static_cast<int>(i))) continue;
            const float d = Flat(here, rooms[i].roomSlot->transform().Position());
            if (d < bestDistance) {
                bestDistance = d;
                best = {task, static_cast<int>(i)};
            }
        }
        return best;
    };
    int available = 0;
    for (const auto& parts : rooms) {
        if (parts.room && parts.room->IsUnlock() && parts.room->IsAvailable()) ++available;
    }

    // Guests behind the player go into the nearest free room first.
    if (line && !line->IsEmpty()) {
        Choice lead = nearestRoom(Task::Lead, [](const Content::RoomParts&, const RoomController& r) { return r.IsUnlock() && r.IsAvailable(); });
        if (lead.task != Task::None) return lead;
    }
    // Money that buys a room or a zone is spent at once: the cheapest such slot.
    {
        Choice pay;
        int cheapest = std::numeric_limits<int>::max();
        const int slots = static_cast<int>(rooms.size() + m_Level.zones.size());
        for (int i = 0; i < slots; ++i) {
            const IdleArcade::UnlockableSlot* slot = SlotAt(m_Level, i);
            // The whole outstanding amount must be covered at the moment of choosing. With 100
            // money, a slot owing 120 is skipped, and of two owing 80 and 60 the one owing 60
            // wins.
            if (!Payable(slot) || Owed(*slot) > money || OnCooldown(Task::Pay, i)) continue;
            if (Owed(*slot) < cheapest) {
                cheapest = Owed(*slot);
                pay = {Task::Pay, i};
            }
        }
        if (pay.task != Task::None) return pay;
    }
    // The upgrade desk, once it is there and something worth buying is affordable.
    if (const auto* desk = m_Level.upgradeDesk.Get(); desk && desk->ActiveInHierarchy() && m_Level.upgradeDeskSlot &&
                                                       !OnCooldown(Task::Upgrade, 0)) {
        glm::vec2 at;
        if (NextPurchase(at)) return {Task::Upgrade, 0};
    }
    // A waiting group, when there is a room for it and a place behind the player.
    if (line && !line->IsFull() && available > static_cast<int>(line->GroupCount())) {
        const CheckInReception* desk = m_Level.desk.Get();
        if (const GuestGroupController* group = desk ? desk->GetWaitingGuestGroup() : nullptr) {
            if (!OnCooldown(Task::Fetch, 0)) return {Task::Fetch, 0};
            (void)group;
        }
    }
    Choice clean = nearestRoom(Task::Clean, [](const Content::RoomParts& parts, const RoomController& r) {
        // A room somebody is already cleaning is not chosen. StillWorthIt is looser, since the
        // driver's own cleaning sets the same flag once it has begun.
        return r.IsUnlock() && !r.IsClean() && parts.cleaning && !parts.cleaning->isCleaning;
    });
    if (clean.task != Task::None) return clean;
    {
        Choice collect;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const auto* pile = rooms[i].pile.Get();
            if (!pile || pile->TotalValue() <= 0 || !pile->gameObject().ActiveInHierarchy() ||
                OnCooldown(Task::Collect, static_cast<int>(i)))
                continue;
            // A pile the money cannot take whole stays where it is: no use walking into it (asked
            // only near the cap, since the answer walks the scene).
            if (m_Level.values->money->Get() > std::numeric_limits<int>::max() / 2) {
                if (const auto* money = pile->GetComponent<IdleArcade::CollectableMoney>(); money && !money->MoneyCanTakeAll()) continue;
            }
            const float d = Flat(here, pile->transform().Position());
            if (d < bestDistance) {
                bestDistance = d;
                collect = {Task::Collect, static_cast<int>(i)};
            }
        }
        if (collect.task != Task::None) return collect;
    }
    return {Task::Idle, 0};
}

// Worked out afresh on each call, so a target that moves, such as a waiting group's trigger slot,
// is followed. If the target is gone the player's own position is returned, which counts as having
// arrived.
glm::vec3 AutoplayDriver::Goal() const {
    // Without a task the index is -1, which would turn into a huge unsigned number; clamping keeps
    // the conversion harmless for the tasks that do not use it.
    const auto index = static_cast<std::size_t>(std::max(m_Index, 0));
    switch (m_Task) {
        case Task::Lead:
        case Task::Clean: return m_Level.rooms[index].roomSlot->transform().Position();
        case Task::Collect: return m_Level.rooms[index].pile->transform().Position();
        case Task::Pay:
            if (const auto* slot = SlotAt(m_Level, m_Index)) return slot->transform().Position();
            break;
        case Task::Fetch:
            if (const Engine::GameObject* group = m_Group.Get()) {
                if (const auto* g = group->GetComponent<GuestGroupController>(); g && g->guestTriggerSlot) {
                    return g->guestTriggerSlot->transform().Position();
                }
                return group->transform().Position();
            }
            break;
        case Task::Upgrade:
            if (const auto* spot = m_Level.upgradeDeskSlot.Get()) return spot->transform().Position();
            break;
        case Task::Idle: return Content::PrefabKit::At(m_Level.assets->level.player.position);
        case Task::None: break;
    }
    return PlayerPosition();
}

// These tasks lift the steering input on arrival. Lead and Collect are left out, so their last
// heading stays applied when the goal is reached.
bool AutoplayDriver::StandsAtGoal() const {
    return m_Task == Task::Pay || m_Task == Task::Fetch || m_Task == Task::Clean || m_Task == Task::Upgrade || m_Task == Task::Idle;
}

// Asks whether the task's conditions still hold, whereas Done asks whether its aim was met. Update
// ends the task without a cooldown in either case, so a target that became pointless can be chosen
// again as soon as it qualifies.
bool AutoplayDriver::StillWorthIt() const {
    const auto index = static_cast<std::size_t>(std::max(m_Index, 0));
    const auto* line = m_Level.player.line.Get();
    switch (m_Task) {
        case Task::Lead: {
            const RoomController* room = m_Level.rooms[index].room.Get();
            return line && !line->IsEmpty() && room && room->IsUnlock() && room->IsAvailable();
        }
        case Task::Fetch: {
            const Engine::GameObject* go = m_Group.Get();
            const auto* group = go ? go->GetComponent<GuestGroupController>() : nullptr;
            // Once the group leaves its waiting state the trip is pointless, whether it joined
            // this player's line or went elsewhere.
            return group && line && !line->IsFull() && group->IsSameState(group->waitingInLineState);
        }
        case Task::Clean: {
            const auto& parts = m_Level.rooms[index];
            const RoomController* room = parts.room.Get();
            const auto* cleaning = parts.cleaning.Get();
            if (!room || !cleaning || !room->IsUnlock() || room->IsClean()) return false;
            // Cleaning in progress keeps the task alive only when the player is the cleaner; if
            // someone else has taken the room, the driver drops it.
            return !cleaning->isCleaning || cleaning->CleanerIsPlayer();
        }
        case Task::Collect: {
            const auto* pile = m_Level.rooms[index].pile.Get();
            return pile && pile->TotalValue() > 0;
        }
        case Task::Pay: {
            const auto* slot = SlotAt(m_Level, m_Index);
            // Having run out of money does not end the task while payments are still flying to the
            // slot. Unlike in Choose, the full price need not be at hand here, because paying
            // itself lowers the balance.
            return Payable(slot) && (m_Level.values->money->Get() > 0 || slot->PendingValue() > 0);
        }
        case Task::Upgrade: {
            glm::vec2 at;
            return m_Level.upgradeDeskSlot && (m_MenuClosed || NextPurchase(at));
        }
        case Task::Idle: return Choose().task == Task::Idle;
        case Task::None: return false;
    }
    return false;
}

bool AutoplayDriver::Done() const {
    const auto index = static_cast<std::size_t>(std::max(m_Index, 0));
    const auto* line = m_Level.player.line.Get();
    switch (m_Task) {
        // Start stored the group at the head of the line, so the task is complete when another
        // group, or none, stands there. With A and B following, A entering a room makes B the
        // first and ends this lead; B then gets a task of its own.
        case Task::Lead: return !line || line->GetFirstGuestGroup() != (m_Group ? m_Group->GetComponent<GuestGroupController>() : nullptr);
        case Task::Fetch: {
            const Engine::GameObject* go = m_Group.Get();
            const auto* group = go ? go->GetComponent<GuestGroupController>() : nullptr;
            return group && line && group->currentGuestGroupList.Get() == static_cast<const IGuestGroupList*>(line);
        }
        case Task::Clean: return m_Level.rooms[index].room && m_Level.rooms[index].room->IsClean();
        case Task::Collect: return !m_Level.rooms[index].pile || m_Level.rooms[index].pile->TotalValue() <= 0;
        case Task::Pay: {
            const auto* slot = SlotAt(m_Level, m_Index);
            return !slot || slot->IsUnlocked();
        }
        case Task::Upgrade: return m_MenuClosed && !MenuOpen() && !MenuFading();
        case Task::Idle:
        case Task::None: return false;
    }
    return false;
}

// Expects the previous task to be finished and sets the per-task state anew. Leftovers would
// mislead the next task: an old m_MenuClosed, for instance, could make a new upgrade visit look
// done at once.
void AutoplayDriver::Start(Choice choice) {
    m_Task = choice.task;
    m_Index = choice.index;
    m_StartedAt = Now();
    m_ArrivedAt = -1;
    m_SteppingOut = false;
    m_Group = nullptr;
    m_MenuClosed = false;
    m_LastProgressPos = PlayerPosition();
    m_LastProgressAt = Now();
    // A goal this far away differs from any real one by more than the replanning threshold, so the
    // first WalkTo that steers plans a new route instead of following the last task's corners.
    m_PathGoal = glm::vec3(1e9f);
    if (m_Task == Task::Fetch) {
        if (const GuestGroupController* group = m_Level.desk ? m_Level.desk->GetWaitingGuestGroup() : nullptr) {
            m_Group = &group->gameObject();
        }
    } else if (m_Task == Task::Lead) {
        if (const auto* first = m_Level.player.line ? m_Level.player.line->GetFirstGuestGroup() : nullptr) m_Group = &first->gameObject();
    }
    // Successive idle tasks are recorded as one entry, so standing about does not lengthen the
    // history.
    if (m_Task != Task::Idle || m_History.empty() || m_History.back() != Task::Idle) m_History.push_back(m_Task);
    if (std::getenv("LODGECRAFT_AUTOPLAY_TRACE")) {
        const glm::vec3 p = PlayerPosition();
        std::fprintf(stderr, "%8.2f %-8s %2d at (%.1f, %.1f) money %d\n", Now(), TaskName(m_Task), m_Index, p.x, p.z,
                     m_Level.values->money->Get());
    }
}

void AutoplayDriver::Finish(bool failed) {
    // Idle gets no cooldown because it is the fallback when nothing else can be chosen. The entry
    // is added before a following Choose, which therefore passes over the target just given up.
    if (failed && m_Task != Task::Idle) m_Cooldowns.push_back({m_Task, m_Index, Now() + kCooldownSeconds});
    std::erase_if(m_Cooldowns, [&](const Cooldown& c) { return c.until <= Now(); });
    m_Task = Task::None;
    m_Index = -1;
    m_Group = nullptr;
}

// Undoes whatever Steer set for the current mode. Clearing the key pattern as well drops the
// carried heading error, so the next walk starts without a remainder from this one.
void AutoplayDriver::Release() {
    switch (m_Steering) {
        case Steering::Pointer: m_Input.SetPointer(m_Base, false); break;
        case Steering::Keys:
            for (Engine::KeyCode key : {Engine::KeyCode::W, Engine::KeyCode::A, Engine::KeyCode::S, Engine::KeyCode::D}) {
                m_Input.SetKey(key, false);
            }
            break;
        case Steering::Stick: m_Input.SetLeftStick(glm::vec2(0)); break;
    }
    m_Pressed = false;
    m_KeyPattern = 0;
}

void AutoplayDriver::Steer(glm::vec2 direction) {
    m_Pressed = true;
    switch (m_Steering) {
        case Steering::Pointer:
            // The input axes are the world's: screen right is +x, screen up is +z.
            m_Input.SetPointer(m_Base + direction * kDragPixels, true);
            return;
        case Steering::Stick: m_Input.SetLeftStick(direction); return;
        case Steering::Keys: break;
    }
    // Keys give eight headings. Between the two nearest, the farther one is held on the share of
    // frames that makes the walk's average heading the wanted one (an error carried over).
    constexpr float kEighth = 3.14159265f / 4;
    const float angle = std::atan2(direction.y, direction.x);
    // Floor also suits negative angles: straight down is -90 degrees, octant -2, which the wrap
    // below turns into 6. The share is how far the angle lies from this octant towards the next,
    // from 0 up to 1.
    const float octant = std::floor(angle / kEighth);
    const float share = angle / kEighth - octant;
    // For a heading of 60 degrees the octant is 1 and the share about 0.33. The sum passes 1 on
    // roughly one frame in three, which then uses heading 2 (up), while the others use heading 1
    // (up and right).
    m_KeyPattern += share;
    int heading = static_cast<int>(octant);
    if (m_KeyPattern >= 1) {
        m_KeyPattern -= 1;
        ++heading;
    }
    heading = ((heading % 8) + 8) % 8;  // 0: right, 2: up, 4: left, 6: down
    // Odd headings are diagonals and fall into two of these ranges, so two keys are held. Setting
    // all four on each call also lifts the keys of the previous heading.
    const bool right = heading == 7 || heading == 0 || heading == 1;
    const bool up = heading >= 1 && heading <= 3;
    const bool left = heading >= 3 && heading <= 5;
    const bool down = heading >= 5 && heading <= 7;
    m_Input.SetKey(Engine::KeyCode::D, right);
    m_Input.SetKey(Engine::KeyCode::W, up);
    m_Input.SetKey(Engine::KeyCode::A, left);
    m_Input.SetKey(Engine::KeyCode::S, down);
}

// Sends one frame of steering and is called again until Update finds the player close enough. Keys
// and stick steer on the first call; the pointer needs a frame to set its base.
void AutoplayDriver::WalkTo(const glm::vec3& goal) {
    if (!m_Pressed && m_Steering == Steering::Pointer) {
        // The finger goes down where the joystick's base will be; it drags from the next frame.
        m_Input.SetPointer(m_Base, true);
        m_Pressed = true;
        return;
    }
    const glm::vec3 here = PlayerPosition();
    const auto* nav = m_Scene.GetSystem<Engine::NavMeshSystem>();
    // The counter goes up on each call that gets here, and the goal is compared with the one last
    // planned for. Without a navigation system the route stays empty and the walk heads straight
    // for the goal.
    if (nav && (++m_PathAge >= kReplanFrames || Flat(goal, m_PathGoal) > 0.5f)) {
        m_PathAge = 0;
        m_PathGoal = goal;
        Plan(*nav, here, goal);
    }
    // The first corner is where the path began; aim at the next one not reached yet.
    const auto& corners = m_Route;
    // Corner 0 is the start of the path, so a fresh plan resumes at 1. An empty route is covered
    // too: index 1 lies past its end and the goal itself is used.
    if (m_PathAge == 0) m_Corner = 1;
    while (m_Corner < corners.size() && Flat(corners[m_Corner], here) <= 0.25f) ++m_Corner;
    // Past the path's last corner (the goal snapped onto the mesh) the goal itself is aimed at.
    const glm::vec3 next = m_Corner < corners.size() ? corners[m_Corner] : goal;
    glm::vec2 d(next.x - here.x, next.z - here.z);
    const float length = glm::length(d);
    // Dividing by a length this close to zero would give no usable direction, so the previous
    // input is left as it is.
    if (length < 1e-4f) return;
    Steer(d / length);
}

// Tests the whole walk, including the last piece from the final corner to end, since the path may
// stop short of the real goal. Three corners give three pieces: 0 to 1, 1 to 2, and 2 to end. An
// empty path counts as not barred.
bool AutoplayDriver::Barred(const std::vector<glm::vec3>& corners, const glm::vec3& end) const {
    constexpr float kBody = 0.5f;  // the player's radius and a little
    auto barred = [this](glm::vec2 a, glm::vec2 b) {
        for (const Content::ZoneParts& zone : m_Level.zones) {
            const Content::ZoneOpening* opening = zone.opening.Get();
            if (!opening) continue;
            if (opening->Blocks(a, b, kBody)) return true;
            for (const auto& shared : opening->Shared()) {
                if (shared && shared->Blocks(a, b, kBody)) return true;
            }
        }
        return false;
    };
    if (corners.empty()) return false;
    glm::vec2 at(corners.front().x, corners.front().z);
    for (std::size_t i = 1; i <= corners.size(); ++i) {
        // The extra round, with i equal to the corner count, stands for the stretch to end.
        const glm::vec3& p = i < corners.size() ? corners[i] : end;
        const glm::vec2 next(p.x, p.z);
        if (barred(at, next)) return true;
        at = next;
    }
    return false;
}

void AutoplayDriver::Plan(const Engine::NavMeshSystem& nav, const glm::vec3& here, const glm::vec3& goal) {
    m_Route.clear();
    // With the route already cleared, a failed search leaves it empty and WalkTo then aims
    // directly at the goal.
    if (!nav.CalculatePath(here, goal, m_Path)) return;
    m_Route.assign(m_Path.Corners().begin(), m_Path.Corners().end());
    if (!Barred(m_Route, goal)) return;
    // A closed wing stands in the way (the mesh goes through it, the player's body does not): round
    // it through the middle of a floor both halves reach freely. None: the straight path is tried.
    float best = std::numeric_limits<float>::max();
    for (const Content::FloorLayout& floor : m_Level.assets->level.floors) {
        const glm::vec3 via = Content::PrefabKit::At((floor.min + floor.max) * 0.5f);
        // The path is calculated first, because the corners read after it belong to that result.
        // The end is passed as the path's own last corner: the detour turns where the path really
        // ends, not at the floor's exact middle.
        if (!nav.CalculatePath(here, via, m_Path) || Barred(m_Path.Corners(), m_Path.Corners().back())) continue;
        const glm::vec3 turn = m_Path.Corners().back();
        if (!nav.CalculatePath(turn, goal, m_Leg) || Barred(m_Leg.Corners(), goal)) continue;
        const float length = m_Path.Length() + m_Leg.Length();
        // The shortest detour wins: legs of 12 and 9 make 21 and replace an earlier 25. The route
        // is copied out at once because m_Path and m_Leg are overwritten for the next floor.
        if (length >= best) continue;
        best = length;
        m_Route.assign(m_Path.Corners().begin(), m_Path.Corners().end());
        // The second leg begins at the turning point that already closes the first, so its first
        // corner is skipped to avoid a duplicate.
        m_Route.insert(m_Route.end(), m_Leg.Corners().begin() + 1, m_Leg.Corners().end());
    }
}

// The early returns are ordered: player away, menu open, menu tap to lift, input blocked. Each
// leaves the current task in place, and task changes and walking happen only on frames that pass
// them all.
void AutoplayDriver::Update() {
    const Engine::GameObject* character = m_Level.player.character.Get();
    if (!character || !m_Level.player.body) return;
    const double now = Now();
    // While the player cleans, the character is away and only the doubles work: wait.
    if (!character->ActiveInHierarchy()) {
        if (m_Pressed) Release();
        return;
    }
    // The upgrade menu takes taps, not steering; while it fades nothing is done.
    if (MenuOpen()) {
        WorkMenu();
        return;
    }
    // The menu may stop being open while the tap is still down, so WorkMenu no longer gets to lift
    // it. Without this release the finger would stay pressed on the old button position.
    if (m_MenuPressed) {
        m_Input.SetPointer(m_MenuTapAt, false);
        m_MenuPressed = false;
        return;
    }
    if (MenuFading() || m_Level.values->isBlockInputPlayer->Get()) {
        // A camera flight (or the menu coming or going) holds the joystick: the finger waits up.
        if (m_Pressed) Release();
        // The player cannot move now, so the stuck timer and the wait at the goal start over;
        // otherwise a long block would look like a failed task.
        m_LastProgressAt = now;
        if (m_ArrivedAt >= 0) m_ArrivedAt = now;
        m_StartedAt += m_Scene.GetTime().DeltaTime();  // a held task's clock stops while it waits
        return;
    }
    if (m_Task != Task::None && (Done() || !StillWorthIt())) Finish(false);
    if (m_Task == Task::Idle && Choose().task != Task::Idle) Finish(false);
    if (m_Task == Task::None) Start(Choose());
    if (now - m_StartedAt > kTaskSeconds) {
        // The target goes on cooldown before the new choice, so Choose turns to something else.
        // Idle has no cooldown and may simply begin again with a new clock.
        Finish(true);
        Start(Choose());
    }

    const glm::vec3 here = PlayerPosition();
    const glm::vec3 goal = m_SteppingOut ? m_OutPoint : Goal();
    const bool arrived = Flat(here, goal) <= kArrive;
    if (!arrived) {
        m_ArrivedAt = -1;
        // Progress means being more than 0.3 away from the last noted spot, not nearer to the
        // goal, so a detour that first leads away is not taken for being stuck.
        if (Flat(here, m_LastProgressPos) > 0.3f) {
            m_LastProgressPos = here;
            m_LastProgressAt = now;
        } else if (now - m_LastProgressAt > kStuckSeconds) {
            Finish(true);
            Release();
            return;
        }
        WalkTo(goal);
        return;
    }
    m_LastProgressPos = here;
    m_LastProgressAt = now;
    if (m_SteppingOut) {
        // The outer point is reached; the next frame aims at the task's goal again and so walks
        // back into the trigger.
        m_SteppingOut = false;
        return;
    }
    if (m_ArrivedAt < 0) m_ArrivedAt = now;
    if (StandsAtGoal()) {
        if (m_Pressed) Release();
    }
    // A spot that did not react (entered while the player stood, or a group that arrived late):
    // step out and walk in again, as a person would.
    const double waited = now - m_ArrivedAt;
    // Seconds to stand at the goal before stepping out. Paying gets the longest of the working
    // tasks, and the huge value for Idle means it just stays where it is.
    const double patience = m_Task == Task::Pay ? 6.0 : m_Task == Task::Fetch ? 3.0 : m_Task == Task::Idle ? 1e9 : 1.5;
    if (waited > patience) {
        const glm::vec3 away = m_Level.player.character->transform().Forward();
        // By default, two units behind the way the character faces. The cases below replace this
        // where a better way out is known.
        m_OutPoint = goal - glm::vec3(away.x, 0, away.z) * 2.0f;
        if (m_Task == Task::Upgrade && m_Level.upgradeDesk) {
            // Back from the counter, the way the player came.
            const glm::vec3 counter = m_Level.upgradeDesk->transform().Position();
            glm::vec3 back(goal.x - counter.x, 0, goal.z - counter.z);
            // With the counter at z 0 and the goal at z 1.5, the point lands at z 3.5. If the two
            // coincide there is no direction to normalize, and the default point stays.
            if (glm::length(back) > 1e-3f) m_OutPoint = goal + glm::normalize(back) * 2.0f;
        }
        if (m_Task == Task::Lead || m_Task == Task::Clean) {
            // Out through the door: the room's unlock spot stands before it.
            m_OutPoint = m_Level.rooms[static_cast<std::size_t>(m_Index)].unlockSlot->transform().Position();
        }
        m_SteppingOut = true;
        m_ArrivedAt = -1;
    }
}

// The next button must be usable and the panel at rest: a backdrop still fading or heading for
// less than full alpha, or a card still sliding, means not yet. A panel without either animation
// passes that part of the test.
bool PanelTapper::NextReady(const Content::GameStatePrefab::Parts& panel) {
    const Quillon::Template::GameOverUI* gameOver = panel.gameOver;
    const Engine::Button* next = gameOver ? gameOver->nextButton.Get() : nullptr;
    if (!next || !Tappable(next)) return false;
    if (panel.backdropFade && (panel.backdropFade->IsFading() || panel.backdropFade->TargetAlpha() < 1)) return false;
    if (panel.cardSlide && panel.cardSlide->IsSliding()) return false;
    return true;
}

// Meant to be called each frame: one call presses, the next lifts, and the panel is looked at
// again only after that. If the button is still ready then, it is tapped once more.
void PanelTapper::Update(const Content::GameStatePrefab::Parts& panel) {
    if (m_Pressed) {
        m_Input.SetPointer(m_At, false);
        m_Pressed = false;
        return;
    }
    if (!NextReady(panel)) {
        m_Input.SetPointer(m_At, false);
        return;
    }
    // NextReady has just confirmed that the panel and its button exist, so they are used here
    // without another check.
    m_At = ScreenCentre(*panel.gameOver->nextButton.Get());
    m_Input.SetPointer(m_At, true);
    m_Pressed = true;
    ++m_Taps;
}

}  // namespace Lodgecraft::App
