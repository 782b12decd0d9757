#pragma once
#include <array>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "hotel/GuestGroupType.h"
#include "hotel/GuestType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Animator;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace Engine
namespace IdleArcade {
class StuffBundleController;
}
namespace Quillon::Utils {
struct AnimationConfig;
}

namespace Lodgecraft {

class GuestController;
class GuestGroupController;
class GuestManager;
class RoomLightController;
struct GameConfigs;

// The room's stay controller: plays a group's stay (the couple goes to bed, the family's children
// play, the party dances round its speaker), pays the room charge into the room's money pile once,
// and sends the group to the exit.
class ActionInRoomController : public Engine::Component {
public:
    // Editor-set scene objects: their position is the spot, their rotation the facing taken there.
    Engine::Ref<Engine::GameObject> maleDestination, femaleDestination;    // beside the bed
    Engine::Ref<Engine::GameObject> maleLayingPoint, femaleLayingPoint;    // in the bed
    // Its curve and duration shape the slide into the bed.
    std::shared_ptr<const Quillon::Utils::AnimationConfig> movePositionWhenSitOnBedCurve;
    Engine::Ref<Engine::Animator> bedAnimator;  // its first child holds the lying adults
    Engine::Ref<Engine::ParticleSystem> loveFX;
    Engine::Ref<IdleArcade::StuffBundleController> moneyBundleController;
    Engine::Ref<Engine::GameObject> boyDestination, girlDestination;
    Engine::Ref<Engine::GameObject> male1Destination, female1Destination, male2Destination, female2Destination;
    Engine::Ref<Engine::GameObject> male3Destination, female3Destination, speakerDestination;
    std::shared_ptr<const GameConfigs> gameConfigs;

    // Found at creation.
    Engine::Ref<RoomLightController> roomLightController;  // among the parents
    Engine::Ref<GuestManager> guestManager;                // in the scene: the exit

    // For scene connections: the exit one makes the room messy.
    Engine::Event<GuestGroupType> OnGuestGroupEnterRoom;
    Engine::Event<GuestGroupType> OnGuestGroupExitRoom;
    // Raised with the charge once a stay's charge has been thrown into the pile (for its sound).
    Engine::Event<int> OnRoomCharged;

    static constexpr float kTurnDuration = 0.1f;
    static constexpr float kCoverDelay = 0.5f;
    static constexpr float kAfterUsingDelay = 0.3f;
    static constexpr float kSlideBackDuration = 0.8f;
    static constexpr float kStandUpDelay = 0.3f;
    static constexpr float kPayHeight = 0.5f;
    static constexpr float kRegroupTimeout = 2.0f;

    void ReserveStorage() override;
    void Awake() override;

    // Called by the group when it enters its room state. Replaces a stay that is running; a group
    // that has paid already is not charged again by the replacement.
    void PlayAnimation(GuestGroupController& guestGroup);
    // Head count times the per-guest price of the group's room type (VIP price for a VIP group).
    int GetRoomCharge(const GuestGroupController& guestGroup) const;
    bool IsPlaying() const;

private:
    enum class Arrival { None, PlayToy, Dance, Speaker };
    // One guest walked to a point; several run at once.
    struct Walk {
        Engine::Ref<GuestController> guest;
        glm::vec3 position{0};
        glm::quat facing{1, 0, 0, 0};
        Arrival arrival = Arrival::None;
        std::shared_ptr<int> remaining;  // counted down on arrival, if set
    };
    // A guest moved towards a spot by a blend.
    struct Blend {
        Engine::Ref<GuestController> guest;
        Engine::Ref<Engine::GameObject> spot;
    };
    using Blends = std::array<Blend, 2>;  // the two adults: no list made per stay
    // The adults' spots beside the bed and in it.
    struct BedPlaces {
        Engine::Ref<Engine::GameObject> maleSpot, femaleSpot, maleBed, femaleBed;
    };
    struct StayGuard;

    Engine::Routine CR_CoupleAnimation(Engine::Ref<GuestGroupController> group);
    Engine::Routine CR_FamilyAnimation(Engine::Ref<GuestGroupController> group);
    Engine::Routine CR_PartyAnimation(Engine::Ref<GuestGroupController> group);
    // Steps 3 to 11 of the bed: turn, sit, slide in, lie, the time in bed, get up, slide out, pay.
    Engine::Routine CR_UseBed(Engine::Ref<GuestGroupController> group, Engine::Ref<GuestController> male,
                              Engine::Ref<GuestController> female, Engine::Ref<Engine::GameObject> maleSpot,
                              Engine::Ref<Engine::GameObject> femaleSpot, Engine::Ref<Engine::GameObject> maleBed,
                              Engine::Ref<Engine::GameObject> femaleBed, float usingTime, bool couple,
                              StayGuard* guard);
    // Waits `seconds` of game time while the group still exists.
    Engine::Routine CR_Hold(Engine::Ref<GuestGroupController> group, float seconds);
    // Waits until the counted walks are over; ends at once when the group is gone.
    Engine::Routine CR_WaitForWalks(Engine::Ref<GuestGroupController> group, std::shared_ptr<int> remaining);
    Engine::Routine CR_WalkGuest(Walk walk);
    Engine::Routine CR_Turn(Blends blends, float duration);
    Engine::Routine CR_Slide(Blends blends, float duration,
                             std::shared_ptr<const Quillon::Utils::AnimationConfig> curve);
    // Walks every listed member back to its place in the group; ends when all arrived or after the timeout.
    // `roles` points at a fixed list (a stay's own constant), not at a copy.
    Engine::Routine CR_Regroup(Engine::Ref<GuestGroupController> group, std::span<const GuestType> roles);
    // The end of every stay: regroups the listed members, then sends the group to the exit.
    Engine::Routine CR_RegroupAndLeave(Engine::Ref<GuestGroupController> group, std::span<const GuestType> roles,
                                       StayGuard* guard);

    BedPlaces GetBedPlaces() const;
    // Both adults to their bedside spot; the returned count reaches 0 once both walks are over.
    std::shared_ptr<int> WalkToBedside(const Engine::Ref<GuestController>& male, const Engine::Ref<GuestController>& female,
                                       const BedPlaces& bed);
    // To the spot, taking its facing on arrival; without a spot the guest stays where it is.
    static Walk WalkToSpot(const Engine::Ref<GuestController>& guest, const Engine::Ref<Engine::GameObject>& spot,
                           Arrival arrival);
    void StartWalk(Walk walk);
    // A walk counter set to `count`: a kept one that no walk holds any more, else a new one. A
    // stay uses two at a time (the walks to the bed, the regroup), so a steady hotel makes none.
    std::shared_ptr<int> TakeWalkCounter(int count);
    void CancelWalks();
    void OnArrived(const Walk& walk);
    void Enter(GuestGroupController& group);
    void Pay(GuestGroupController& group, const Engine::Ref<GuestController>& payer);
    void Leave(StayGuard& guard);
    void SetGuestStay(bool value);
    Engine::Ref<GuestController> Member(const GuestGroupController& group, GuestType role, bool required);
    static Engine::Animator* AnimatorOf(const Engine::Ref<GuestController>& guest);
    static void Trigger(const Engine::Ref<GuestController>& guest, const char* name);
    void TriggerBed(const char* name);

    Engine::RoutineHandle m_StayRoutine;
    std::vector<Engine::RoutineHandle> m_WalkRoutines;
    std::array<std::shared_ptr<int>, 2> m_WalkCounters;
    Engine::Ref<GuestGroupController> m_PaidGroup;  // the group whose stay has paid, until it leaves
};

}  // namespace Lodgecraft
