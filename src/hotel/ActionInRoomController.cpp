/*
 * Runs a guest group's stay in a room as a coroutine that awaits smaller ones for turning,
 * sliding, holding and regrouping. PlayAnimation picks the stay by group type; the stay moves its
 * guests, takes the payment and ends in Leave, which hands the group to the GuestManager. Groups
 * and guests are kept as Refs and looked up again after a wait, since they may be destroyed
 * meanwhile. Walks are separate routines that can report back through a shared counter. A
 * StayGuard in the stay's frame undoes half-done changes when the stay ends early.
 */
#include "hotel/ActionInRoomController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "hotel/GameConfigs.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/RoomLightController.h"
#include "hotel/SpeakerMusicFXController.h"
#include "idle_arcade/StuffBundleController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft {

namespace {

// A null test alone would accept an object already marked for destruction, and a guest could then
// be put back under a parent that is about to go.
bool Usable(const Engine::GameObject* go) { return go && !go->IsPendingDestroy(); }

const char* RoleName(GuestType role) {
    switch (role) {
        case GuestType::Male1: return "Male1";
        case GuestType::Female1: return "Female1";
        case GuestType::Male2: return "Male2";
        case GuestType::Female2: return "Female2";
        case GuestType::Male3: return "Male3";
        case GuestType::Female3: return "Female3";
        case GuestType::Kid1: return "Kid1";
        case GuestType::Kid2: return "Kid2";
        case GuestType::Speaker: return "Speaker";
    }
    return "unknown";
}

// One of the four dance blends 0, 1/3, 2/3 and 1.
constexpr float kDanceBlendStep = 0.33333334f;

// Who each stay brings back together before it leaves.
constexpr GuestType kCoupleRoles[] = {GuestType::Male1, GuestType::Female1};
constexpr GuestType kFamilyRoles[] = {GuestType::Male1, GuestType::Female1, GuestType::Kid1, GuestType::Kid2};
// Paired by index with the spots array in CR_PartyAnimation: a role added or moved here needs its
// spot at the same index.
constexpr GuestType kPartyRoles[] = {GuestType::Male1, GuestType::Female1, GuestType::Male2, GuestType::Female2,
                                     GuestType::Male3, GuestType::Female3, GuestType::Speaker};
constexpr std::size_t kPartySize = std::size(kPartyRoles);

}  // namespace

// What a stay has changed that must be put right when its routine is stopped before the end
// (replaced, the group or the room gone): a stopped routine never reaches its last steps.
struct ActionInRoomController::StayGuard {
    // An empty parent Ref can mean that the guest never had a parent or that the parent is gone.
    // hadParent tells the two apart, because GetUp moves the guest to the root in the first case
    // and destroys it in the second.
    struct Lying {
        Engine::Ref<GuestController> guest;
        Engine::Ref<Engine::Transform> parent;
        bool hadParent = false;
    };

    // A raw pointer: the component must still be alive when the guard's destructor runs, as it
    // calls back into it.
    ActionInRoomController* owner;
    Engine::Ref<GuestGroupController> group;
    // Copied at the start so that Leave can raise the exit event without going through the group.
    GuestGroupType type;
    std::array<Lying, 2> inBed;  // the two adults: no list made per stay
    std::size_t inBedCount = 0;
    Engine::Ref<SpeakerMusicFXController> speaker;
    bool loveFXPlaying = false;
    bool finished = false;

    // Runs on each way out of a stay, including the plain co_return after the group has vanished;
    // only Leave sets finished and so turns it off. m_PaidGroup is deliberately not touched here,
    // because PlayAnimation needs it to avoid charging a replayed group twice.
    ~StayGuard() {
        if (finished) return;
        owner->CancelWalks();
        if (loveFXPlaying) {
            if (Engine::ParticleSystem* fx = owner->loveFX.Get()) fx->Stop();
        }
        if (SpeakerMusicFXController* s = speaker.Get()) s->StopFX();
        GetUp();
        owner->SetGuestStay(false);
    }

    // Puts the lying adults back under the objects they came from. An adult whose group's holder
    // has gone would otherwise be left behind in the bed: it goes too.
    void GetUp() {
        for (std::size_t i = 0; i < inBedCount; ++i) {
            Lying& lying = inBed[i];
            GuestController* guest = lying.guest.Get();
            if (!guest || !Usable(&guest->gameObject())) continue;
            Engine::Transform* parent = lying.parent.Get();
            if (lying.hadParent && (!parent || !Usable(&parent->gameObject()))) {
                guest->scene().Destroy(&guest->gameObject());
                continue;
            }
            guest->transform().SetParent(lying.hadParent ? parent : nullptr, true);
        }
        // Emptied so that the destructor's later call finds nothing to move once step 9 of the bed
        // has already got the adults up.
        for (std::size_t i = 0; i < inBedCount; ++i) inBed[i] = {};
        inBedCount = 0;
    }
};

void ActionInRoomController::ReserveStorage() {
    m_WalkRoutines.reserve(kPartySize + 1);  // a party's walks, the most a stay runs at once
    // Made up front and held by this array alone, which is the condition under which
    // TakeWalkCounter hands one out again.
    for (std::shared_ptr<int>& counter : m_WalkCounters) counter = std::make_shared<int>(0);
    // The two adults lie below the blanket for a while.
    if (Engine::Animator* bed = bedAnimator.Get(); bed && bed->transform().ChildCount() > 0) {
        Engine::Transform* blanket = bed->transform().GetChild(0);
        blanket->ReserveChildren(blanket->Children().size() + 2);
    }
}

// Fills in only what is still unset. Leave repeats the search for the manager if there is none by
// then.
void ActionInRoomController::Awake() {
    if (!roomLightController) roomLightController = GetComponentInParent<RoomLightController>(true);
    if (!guestManager) guestManager = scene().FindObjectOfType<GuestManager>(true);
}

bool ActionInRoomController::IsPlaying() const { return scene().Routines().IsRunning(m_StayRoutine); }

void ActionInRoomController::PlayAnimation(GuestGroupController& guestGroup) {
    // The old stay is stopped before the new one starts: its guard cancels the walks and clears
    // the guest-stay flag, which would undo the new stay's first steps if it came later.
    StopRoutine(m_StayRoutine);
    // A stay that was stopped never reached Leave, so its payment record is still here; it may
    // only hold for the same group, and any other group has to pay.
    if (m_PaidGroup.Get() != &guestGroup) m_PaidGroup = nullptr;
    switch (guestGroup.Type()) {
        case GuestGroupType::Couple: m_StayRoutine = StartRoutine(CR_CoupleAnimation(&guestGroup)); break;
        case GuestGroupType::Family: m_StayRoutine = StartRoutine(CR_FamilyAnimation(&guestGroup)); break;
        case GuestGroupType::Party: m_StayRoutine = StartRoutine(CR_PartyAnimation(&guestGroup)); break;
    }
}

// The product is formed in 64 bits and then clamped, so a huge price cannot wrap round to a
// negative charge. For example, 1,500,000,000 for each of 2 guests gives 3,000,000,000, which
// becomes 2,147,483,647. Without gameConfigs the stay costs 0.
int ActionInRoomController::GetRoomCharge(const GuestGroupController& guestGroup) const {
    if (!gameConfigs) return 0;
    const std::int64_t charge = static_cast<std::int64_t>(gameConfigs->PerGuestPrice(guestGroup.usingRoomType, guestGroup.IsVip())) *
                                guestGroup.GetPeopleAmount();
    return static_cast<int>(std::clamp<std::int64_t>(charge, INT_MIN, INT_MAX));
}

// ---- The three stays ----

Engine::Routine ActionInRoomController::CR_CoupleAnimation(Engine::Ref<GuestGroupController> group) {
    // This raw pointer is used only up to the first co_await. After that the group is reached
    // through the Ref, as it can be destroyed while the routine sleeps.
    GuestGroupController* g = group.Get();
    if (!g) co_return;
    StayGuard guard{this, group, g->Type()};
    const auto male = Member(*g, GuestType::Male1, true);
    const auto female = Member(*g, GuestType::Female1, true);

    // 1.
    Enter(*g);
    const BedPlaces bed = GetBedPlaces();

    // 2. Both adults to the bedside, however long it takes.
    const std::shared_ptr<int> adults = WalkToBedside(male, female, bed);
    co_await CR_WaitForWalks(group, adults);
    if (!group) co_return;

    // 3.-11.
    co_await CR_UseBed(group, male, female, bed.maleSpot, bed.femaleSpot, bed.maleBed, bed.femaleBed,
                       gameConfigs ? gameConfigs->coupleUsingRoomTime : 0.0f, true, &guard);
    if (!group) co_return;

    // 12.-13.
    co_await CR_RegroupAndLeave(group, kCoupleRoles, &guard);
}

Engine::Routine ActionInRoomController::CR_FamilyAnimation(Engine::Ref<GuestGroupController> group) {
    GuestGroupController* g = group.Get();
    if (!g) co_return;
    StayGuard guard{this, group, g->Type()};
    const auto male = Member(*g, GuestType::Male1, true);
    const auto female = Member(*g, GuestType::Female1, true);
    const auto boy = Member(*g, GuestType::Kid1, true);
    const auto girl = Member(*g, GuestType::Kid2, true);

    Enter(*g);
    const BedPlaces bed = GetBedPlaces();

    // The children go to play on their own; only the adults are waited for.
    const std::shared_ptr<int> adults = WalkToBedside(male, female, bed);
    // The children's walks carry no counter, so they cannot hold up the adults. They are still in
    // m_WalkRoutines, and CR_Regroup cancels whichever is unfinished before it sends the children
    // back.
    StartWalk(WalkToSpot(boy, boyDestination, Arrival::PlayToy));
    StartWalk(WalkToSpot(girl, girlDestination, Arrival::PlayToy));
    co_await CR_WaitForWalks(group, adults);
    if (!group) co_return;

    co_await CR_UseBed(group, male, female, bed.maleSpot, bed.femaleSpot, bed.maleBed, bed.femaleBed,
                       gameConfigs ? gameConfigs->familyUsingRoomTime : 0.0f, false, &guard);
    if (!group) co_return;

    co_await CR_RegroupAndLeave(group, kFamilyRoles, &guard);
}

Engine::Routine ActionInRoomController::CR_PartyAnimation(Engine::Ref<GuestGroupController> group) {
    GuestGroupController* g = group.Get();
    if (!g) co_return;
    StayGuard guard{this, group, g->Type()};
    const std::span<const GuestType> roles = kPartyRoles;
    // Index i here belongs to roles[i], so both lists must keep the same order.
    const std::array<Engine::Ref<Engine::GameObject>, kPartySize> spots{male1Destination, female1Destination, male2Destination,
                                                                         female2Destination, male3Destination, female3Destination,
                                                                         speakerDestination};

    // 1.
    Enter(*g);

    // 2. Everyone to their spot; each starts dancing on arrival.
    Engine::Ref<GuestController> payer;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const auto member = Member(*g, roles[i], true);
        if (roles[i] == GuestType::Male1) payer = member;
        const bool isSpeaker = roles[i] == GuestType::Speaker;
        // Remembered before the walk begins, so the guard can stop the music however early the
        // stay is cut off.
        if (isSpeaker && member) guard.speaker = member->GetComponentInChildren<SpeakerMusicFXController>(true);
        StartWalk(WalkToSpot(member, spots[i], isSpeaker ? Arrival::Speaker : Arrival::Dance));
    }

    // 3. The party time counts from now, not from the arrivals.
    co_await CR_Hold(group, gameConfigs ? gameConfigs->partyUsingRoomTime : 0.0f);
    if (!group) co_return;

    // 4. The party is over: a dancer still on its way must not start dancing (or the music) now.
    CancelWalks();
    // Stopped here as well as in the guard, because the guard does nothing after a stay that has
    // run to its end.
    if (SpeakerMusicFXController* speaker = guard.speaker.Get()) speaker->StopFX();
    if (GuestGroupController* gg = group.Get()) Pay(*gg, payer);

    // 5.-6.
    co_await CR_RegroupAndLeave(group, roles, &guard);
}

// Either adult may be an empty Ref: each step passes over it and the sequence still runs for the
// other one. The guard belongs to the stay that awaits this routine, and is kept up to date here
// so that a stop at any co_await can be undone.
Engine::Routine ActionInRoomController::CR_UseBed(Engine::Ref<GuestGroupController> group, Engine::Ref<GuestController> male,
                                                  Engine::Ref<GuestController> female, Engine::Ref<Engine::GameObject> maleSpot,
                                                  Engine::Ref<Engine::GameObject> femaleSpot,
                                                  Engine::Ref<Engine::GameObject> maleBed,
                                                  Engine::Ref<Engine::GameObject> femaleBed, float usingTime, bool couple,
                                                  StayGuard* guard) {
    const Blends toBedside{{{male, maleSpot}, {female, femaleSpot}}};
    const Blends intoBed{{{male, maleBed}, {female, femaleBed}}};

    // 3.
    co_await CR_Turn(toBedside, kTurnDuration);
    if (!group) co_return;

    // 4.
    for (const auto& adult : {male, female}) {
        if (GuestController* a = adult.Get()) a->StartState(a->actionInRoomState);
        Trigger(adult, "SitOnBed");
    }
    TriggerBed("CloseBlanket");

    // 5.
    const auto& slide = movePositionWhenSitOnBedCurve;
    // Without the config the duration is 0, and CR_Slide then puts the adults in the bed in a
    // single step.
    co_await CR_Slide(intoBed, slide ? slide->duration : 0.0f, slide);
    if (!group) co_return;

    // 6.
    Engine::Animator* bed = bedAnimator.Get();
    Engine::Transform* blanket = bed && bed->transform().ChildCount() > 0 ? bed->transform().GetChild(0) : nullptr;
    if (bed && !blanket) {
        Engine::Log::Warning("The bed '{}' has no child object to hold the lying guests; add one", bed->name());
    }
    // Without a blanket nobody is re-parented or recorded, so the adults stay under their own
    // parents and the later GetUp has nothing to do.
    for (const auto& adult : {male, female}) {
        GuestController* a = adult.Get();
        if (!a || !blanket) continue;
        Engine::Transform* parent = a->transform().Parent();
        // The old parent has to be recorded before SetParent replaces it; from here until GetUp
        // the guard holds the only way back.
        if (guard->inBedCount < guard->inBed.size()) guard->inBed[guard->inBedCount++] = StayGuard::Lying{adult, parent, parent != nullptr};
        a->transform().SetParent(blanket, true);
    }
    TriggerBed("CoverBlanket");
    co_await CR_Hold(group, kCoverDelay);
    if (!group) co_return;

    // 7.
    if (Engine::ParticleSystem* fx = loveFX.Get()) fx->Play();
    // No co_await lies between Play and this flag, so the guard cannot miss an effect that is
    // running.
    guard->loveFXPlaying = true;
    if (couple) {
        TriggerBed("MakeLove");
        Trigger(male, "Seizure");
        Trigger(female, "Seizure");
    }
    co_await CR_Hold(group, usingTime);
    if (!group) co_return;

    // 8.
    if (Engine::ParticleSystem* fx = loveFX.Get()) fx->Stop();
    guard->loveFXPlaying = false;
    TriggerBed("AfterUsing");
    co_await CR_Hold(group, kAfterUsingDelay);
    if (!group) co_return;

    // 9.
    TriggerBed("CloseBlanket");
    Trigger(male, "StandUp");
    Trigger(female, "StandUp");
    // The adults return to their own parents before the slide back, so that they no longer move
    // along with the blanket.
    guard->GetUp();

    // 10.
    co_await CR_Slide(toBedside, kSlideBackDuration, nullptr);
    if (!group) co_return;
    // No group check is needed after this wait, since the payment looks the group up itself and
    // the calling stay checks again.
    co_await CR_Hold(group, kStandUpDelay);

    // 11.
    if (GuestGroupController* g = group.Get()) Pay(*g, male);
}

Engine::Routine ActionInRoomController::CR_Regroup(Engine::Ref<GuestGroupController> group, std::span<const GuestType> roles) {
    GuestGroupController* g = group.Get();
    if (!g) co_return;
    // A child or dancer may still be on its way to its spot; a second walk beside that one would
    // leave two routines driving the same guest's target.
    CancelWalks();
    // Counts every role, including absent ones, because CR_WalkGuest counts down for an empty
    // guest too. For a couple without its female, the count starts at 2, the empty walk takes 1
    // off and the male's arrival brings it to 0.
    const std::shared_ptr<int> remaining = TakeWalkCounter(static_cast<int>(roles.size()));
    for (const GuestType role : roles) {
        // Not required here, as the stay already reported a missing member when it began.
        const auto member = Member(*g, role, false);
        glm::vec3 place = member ? member->transform().Position() : glm::vec3(0);
        if (const GuestGroupController::GuestInfo* info = g->GetGuestInfoByType(role); info && info->positionInGroup) {
            place = info->positionInGroup->transform().Position();
        }
        StartWalk(Walk{member, place, {}, Arrival::None, remaining});
    }
    const double start = scene().GetTime().GameTimeExact();
    // A member that cannot make it in time is left behind; it catches up by following the group.
    while (*remaining > 0 && scene().GetTime().GameTimeExact() - start <= kRegroupTimeout) {
        if (!group) co_return;
        co_await Engine::NextFrame{};
    }
}

Engine::Routine ActionInRoomController::CR_RegroupAndLeave(Engine::Ref<GuestGroupController> group,
                                                           std::span<const GuestType> roles, StayGuard* guard) {
    co_await CR_Regroup(group, roles);
    if (!group) co_return;
    Leave(*guard);
}

Engine::Routine ActionInRoomController::CR_Hold(Engine::Ref<GuestGroupController> group, float seconds) {
    // Seconds of game time, as Seconds{} counts them, but a vanished group ends the wait at once.
    const double start = scene().GetTime().GameTimeExact();
    // The test comes after the wait, so even 0 seconds takes one frame. The small tolerance
    // absorbs rounding: 0.3f widens to about 0.30000001, and without it an elapsed time of 0.3
    // would count as too short and cost another frame.
    do {
        co_await Engine::NextFrame{};
        if (!group) co_return;
    } while (scene().GetTime().GameTimeExact() - start < static_cast<double>(seconds) - 1e-6);
}

Engine::Routine ActionInRoomController::CR_WaitForWalks(Engine::Ref<GuestGroupController> group,
                                                        std::shared_ptr<int> remaining) {
    // Returns the same way whether the walks are over or the group is gone, so the caller must
    // test the group afterwards.
    while (*remaining > 0) {
        if (!group) co_return;
        co_await Engine::NextFrame{};
    }
}

// ---- Walks and blends ----

ActionInRoomController::BedPlaces ActionInRoomController::GetBedPlaces() const {
    // A mirrored room has the bed's sides the other way round.
    const bool mirrored = transform().LocalScale().x < 0.0f;
    // Bedside spot and lying point are swapped together, which keeps each adult on one side of the
    // bed. With a local x scale of -1 the male gets femaleDestination and femaleLayingPoint.
    return BedPlaces{mirrored ? femaleDestination : maleDestination, mirrored ? maleDestination : femaleDestination,
                     mirrored ? femaleLayingPoint : maleLayingPoint, mirrored ? maleLayingPoint : femaleLayingPoint};
}

std::shared_ptr<int> ActionInRoomController::WalkToBedside(const Engine::Ref<GuestController>& male,
                                                           const Engine::Ref<GuestController>& female,
                                                           const BedPlaces& bed) {
    // Set to 2 before either walk starts, since a walk without a guest counts down as well.
    std::shared_ptr<int> adults = TakeWalkCounter(2);
    const Engine::GameObject* maleSpot = bed.maleSpot.Get();
    const Engine::GameObject* femaleSpot = bed.femaleSpot.Get();
    StartWalk(Walk{male, maleSpot ? maleSpot->transform().Position() : glm::vec3(0), {}, Arrival::None, adults});
    StartWalk(Walk{female, femaleSpot ? femaleSpot->transform().Position() : glm::vec3(0), {}, Arrival::None, adults});
    return adults;
}

ActionInRoomController::Walk ActionInRoomController::WalkToSpot(const Engine::Ref<GuestController>& guest,
                                                                const Engine::Ref<Engine::GameObject>& spot,
                                                                Arrival arrival) {
    // The counter is left null, so nobody waits for this walk. Without a spot the goal is the
    // guest's own position and rotation, and arriving changes only its animation.
    Walk walk{guest, {}, {}, arrival, nullptr};
    if (const Engine::GameObject* s = spot.Get()) {
        walk.position = s->transform().Position();
        walk.facing = s->transform().Rotation();
    } else if (const GuestController* g = guest.Get()) {
        walk.position = g->transform().Position();
        walk.facing = g->transform().Rotation();
    }
    return walk;
}

std::shared_ptr<int> ActionInRoomController::TakeWalkCounter(int count) {
    // Only a counter that no walk or wait holds any more can be set anew.
    for (std::shared_ptr<int>& kept : m_WalkCounters) {
        // A use count of 1 means that only m_WalkCounters holds it. Walks and waits keep their own
        // copies, and resetting a counter they still share would let an old walk count down a new
        // stay's total.
        if (kept && kept.use_count() == 1) {
            *kept = count;
            return kept;
        }
    }
    auto made = std::make_shared<int>(count);
    // Kept in a free place, else in place of one still held (which its holders keep alive).
    auto free = std::find_if(m_WalkCounters.begin(), m_WalkCounters.end(), [](const auto& kept) { return !kept; });
    *(free != m_WalkCounters.end() ? free : m_WalkCounters.begin()) = made;
    return made;
}

void ActionInRoomController::StartWalk(Walk walk) {
    // Handles of finished walks are dropped first, which keeps the list within the storage
    // reserved for it.
    std::erase_if(m_WalkRoutines, [this](const Engine::RoutineHandle& h) { return !scene().Routines().IsRunning(h); });
    if (const Engine::RoutineHandle handle = StartRoutine(CR_WalkGuest(std::move(walk))); handle) {
        m_WalkRoutines.push_back(handle);
    }
}

// A stopped walk never reaches its countdown, so its counter stays above 0 for good. Call this
// only when nothing will go on waiting for these walks.
void ActionInRoomController::CancelWalks() {
    for (Engine::RoutineHandle& handle : m_WalkRoutines) StopRoutine(handle);
    m_WalkRoutines.clear();
}

Engine::Routine ActionInRoomController::CR_WalkGuest(Walk walk) {
    GuestController* guest = walk.guest.Get();
    if (guest && !guest->Target()) {
        Engine::Log::Warning("Guest '{}' has no target object and cannot walk; give the guest template one", guest->name());
        // Treated as arrived on the spot, so that a stay waiting for this guest is not held up
        // forever.
        OnArrived(walk);
    } else if (guest) {
        // The target is moved before the state starts, so that the state begins with the new goal.
        guest->Target()->transform().SetPosition(walk.position);
        guest->StartState(guest->reachTargetState);
        while (true) {
            guest = walk.guest.Get();
            if (!guest) break;  // gone: nobody waits for it
            // Read in the same step as StartState, so a value still true from an earlier walk
            // would count as arriving at once.
            if (guest->reachTargetPosition) {
                OnArrived(walk);
                break;
            }
            co_await Engine::NextFrame{};
        }
    }
    // Each way through the routine ends here: arrival, no target, no guest, or a guest destroyed
    // on the way. Skipping it on any of them would leave CR_WaitForWalks waiting.
    if (walk.remaining) --*walk.remaining;
}

void ActionInRoomController::OnArrived(const Walk& walk) {
    GuestController* guest = walk.guest.Get();
    // Walks with Arrival::None carry no real facing, so they must return before the rotation is
    // set; at the bedside CR_Turn does the turning.
    if (!guest || walk.arrival == Arrival::None) return;
    guest->transform().SetRotation(walk.facing);
    switch (walk.arrival) {
        case Arrival::None: break;
        case Arrival::PlayToy: Trigger(walk.guest, "PlayToy"); break;
        case Arrival::Dance:
            Trigger(walk.guest, "Dance");
            if (Engine::Animator* a = AnimatorOf(walk.guest)) {
                // The draw is 0 to 3, so a 2 gives 2 * 0.33333334, about 0.667.
                a->SetFloat("DanceBlendKey", static_cast<float>(scene().GetRandom().Range(0, 4)) * kDanceBlendStep);
            }
            break;
        case Arrival::Speaker:
            Trigger(walk.guest, "Dance");
            if (auto* speaker = guest->GetComponentInChildren<SpeakerMusicFXController>(true)) speaker->PlayFX();
            break;
    }
}

// Each step blends from the current rotation, not from the starting one, so the turn runs ahead of
// a linear one. With 0.025 s frames and a duration of 0.1, f is 0.25, 0.5, 0.75 and 1, and the
// share of the turn left is 0.75, 0.375, 0.094 and 0. A duration of 0 turns at once.
Engine::Routine ActionInRoomController::CR_Turn(Blends blends, float duration) {
    float t = 0.0f;
    while (t < 1.0f) {
        t = duration > 0.0f ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        const float f = std::clamp(t, 0.0f, 1.0f);
        for (const Blend& b : blends) {
            GuestController* guest = b.guest.Get();
            const Engine::GameObject* spot = b.spot.Get();
            if (!guest || !spot) continue;
            guest->transform().SetRotation(Engine::Math::Slerp(guest->transform().Rotation(), spot->transform().Rotation(), f));
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Routine ActionInRoomController::CR_Slide(Blends blends, float duration,
                                                 std::shared_ptr<const Quillon::Utils::AnimationConfig> curve) {
    float t = 0.0f;
    while (t < 1.0f) {
        t = duration > 0.0f ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        // The clamp cuts off any overshoot in the curve. The loop ends on t and not on f, so a
        // curve that never reaches 1 leaves the guest short of the spot.
        const float f = std::clamp(curve ? curve->curve.Evaluate(t) : t, 0.0f, 1.0f);
        for (const Blend& b : blends) {
            GuestController* guest = b.guest.Get();
            const Engine::GameObject* spot = b.spot.Get();
            if (!guest || !spot) continue;
            guest->transform().SetPosition(Engine::Math::Lerp(guest->transform().Position(), spot->transform().Position(), f));
        }
        co_await Engine::NextFrame{};
    }
}

// ---- Steps shared by the stays ----

void ActionInRoomController::Enter(GuestGroupController& group) {
    OnGuestGroupEnterRoom.Invoke(group.Type());
    SetGuestStay(true);
}

void ActionInRoomController::Pay(GuestGroupController& group, const Engine::Ref<GuestController>& payer) {
    if (m_PaidGroup.Get() == &group) return;  // one charge per stay
    // Recorded before the pile is looked up, so a replayed stay neither pays again nor repeats the
    // error about a missing pile.
    m_PaidGroup = &group;
    const int charge = GetRoomCharge(group);
    IdleArcade::StuffBundleController* pile = moneyBundleController.Get();
    if (!pile) {
        Engine::Log::Error("ActionInRoomController on '{}' has no money pile, so a charge of {} was not paid; set "
                           "moneyBundleController",
                           name(), charge);
        return;
    }
    // The payer may be missing or destroyed by now; the money then comes from the group's own
    // position.
    const glm::vec3 from = payer ? payer->transform().Position() : group.transform().Position();
    pile->AddStuffStack(from + glm::vec3(0, kPayHeight, 0), charge);
    OnRoomCharged.Invoke(charge);
}

void ActionInRoomController::Leave(StayGuard& guard) {
    // Set first, because the steps below do the tidying themselves and the guard must not repeat
    // it when the stay's frame ends.
    guard.finished = true;
    CancelWalks();
    SetGuestStay(false);
    // Cleared so that the same group is charged again on a later stay.
    m_PaidGroup = nullptr;
    OnGuestGroupExitRoom.Invoke(guard.type);
    // Looked up only after the exit event, since a listener may have destroyed the group.
    GuestGroupController* g = guard.group.Get();
    if (!g) return;
    if (!guestManager) guestManager = scene().FindObjectOfType<GuestManager>(true);
    GuestManager* exit = guestManager.Get();
    if (!exit) {
        Engine::Log::Error("Guest group '{}' cannot leave room '{}': the scene has no GuestManager; add one as the exit",
                           g->name(), name());
        return;
    }
    g->JoinList(*exit);
    g->StartState(g->moveToWaitingPointState);
}

void ActionInRoomController::SetGuestStay(bool value) {
    RoomLightController* light = roomLightController.Get();
    // The guard can call this while the room is being torn down, when the light may already be
    // marked for destruction.
    if (light && Usable(&light->gameObject())) light->SetIsGuestStay(value);
}

// An empty result is valid for the callers: walks, blends and triggers all accept a guest that is
// not there, which lets a stay go on with an incomplete group.
Engine::Ref<GuestController> ActionInRoomController::Member(const GuestGroupController& group, GuestType role, bool required) {
    const GuestGroupController::GuestInfo* info = group.GetGuestInfoByType(role);
    if (info && info->guestController) return info->guestController;
    if (required) {
        Engine::Log::Error("Guest group '{}' has no {} member, so its stay in '{}' goes on without it; give the "
                           "group template every role its stay uses",
                           group.name(), RoleName(role), name());
    }
    return nullptr;
}

Engine::Animator* ActionInRoomController::AnimatorOf(const Engine::Ref<GuestController>& guest) {
    const GuestController* g = guest.Get();
    return g ? g->GetComponent<Engine::Animator>() : nullptr;
}

void ActionInRoomController::Trigger(const Engine::Ref<GuestController>& guest, const char* name) {
    if (Engine::Animator* a = AnimatorOf(guest)) a->SetTrigger(name);
}

void ActionInRoomController::TriggerBed(const char* name) {
    if (Engine::Animator* bed = bedAnimator.Get()) bed->SetTrigger(name);
}

}  // namespace Lodgecraft
