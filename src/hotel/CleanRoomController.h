#pragma once
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "hotel/CleaningSession.h"
#include "hotel/GuestGroupType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace Engine
namespace Quillon {
class PPrefFloat;
}

namespace Lodgecraft {

class CircleProgressUI;
class CleanerController;
class RoomLightController;
class ScaleAnimator;

// The room's mess and its cleaning. A group leaving makes the room messy (PlayMessyAnimation);
// the player or a staff member standing in it starts the cleaning sequence (CleanRoom): the
// cleaner is hidden and replaced by doubles that spray, sweep and fold for the cleaning time while
// the room's circle fills, and the room is reported clean at the end.
class CleanRoomController : public Engine::Component {
public:
    using Action = void (CleanerController::*)();

    // Editor-set.
    std::vector<Engine::Ref<ScaleAnimator>> trashes;          // every piece of litter
    std::vector<Engine::Ref<Engine::Animator>> messyObjects;  // every furnishing with a messy pose
    Engine::Ref<CleanerController> mainClonePlayer, clonePlayer1, clonePlayer2;
    Engine::Ref<CleanerController> mainCloneStaff, cloneStaff1, cloneStaff2;
    std::vector<CleaningSession> sprayingSessionList;
    std::vector<CleaningSession> sweepingSessionList;
    std::vector<CleaningSession> foldingSessionList;
    std::shared_ptr<Quillon::PPrefFloat> playerCleaningUpTime;  // seconds; lowered by upgrades
    std::shared_ptr<Quillon::PPrefFloat> staffCleaningUpTime;
    Engine::Ref<CircleProgressUI> circleProgressUI;
    Engine::Ref<Engine::GameObject> centerPoint;  // where the main double walks first
    float moveCamDuration = 0.5f;
    Engine::AnimationCurve dashCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float dashDuration = 0.02f;
    std::shared_ptr<const Engine::AudioClip> cleaningSound;  // loops while the player cleans

    // Raised when the room becomes messy and when it is clean again; the scene connects them to the
    // room's clean flag.
    Engine::Event<> OnRoomMessed;
    Engine::Event<> OnRoomCleaned;

    // True from the start of a sequence to its end.
    bool isCleaning = false;

    // Found at creation.
    Engine::Ref<RoomLightController> roomLightController;  // among the parents
    Engine::Ref<Engine::AudioSource> audioSource;          // on the same object

    // The main double counts as arrived below this distance from the centre point.
    static constexpr float kCenterReachDistance = 0.2f;

    void Awake() override;

    bool IsMessy() const { return isMessy; }
    // Makes the room messy: the empty circle shows, furnishings get "Mess", litter grows in.
    void PlayMessyAnimation(GuestGroupType type);
    // Starts the cleaning sequence with `go` as the cleaner when the room is messy and nobody cleans
    // it; otherwise does nothing, so it is safe to call every frame.
    void CleanRoom(Engine::GameObject& go);
    // Breaks a running sequence off: the cleaner is shown again and the room stays messy, ready to
    // be cleaned anew.
    void StopCleaning();

    // The character cleaning now, or null.
    Engine::GameObject* Cleaner() const { return m_Cleaner.Get(); }
    bool CleanerIsPlayer() const { return m_CleanerIsPlayer; }

private:
    struct SequenceGuard;

    Engine::Routine CR_CleanRoom(Engine::Ref<Engine::GameObject> go);
    Engine::Routine CR_MoveToCenter(Engine::Ref<CleanerController> mainClone);
    Engine::Routine CR_Phase(const std::vector<CleaningSession>* sessions, Engine::Ref<CleanerController> mainClone,
                             float duration, Action action);
    Engine::Routine CR_Dash(Engine::Ref<Engine::Transform> mover, glm::vec3 position, glm::quat rotation);
    Engine::Routine CR_ProgressCircle(float duration);

    void HideCleaner(Engine::GameObject& go, bool isPlayer);
    void ShowCleaner();
    void SetExtraClonesActive(bool active);
    void PlayCleaningSound();
    void StopCleaningSound();
    void AbortSequence();
    float CleaningTime(bool isPlayer) const;
    glm::vec3 CenterPosition() const;

    bool isMessy = false;
    Engine::RoutineHandle m_SequenceRoutine;
    Engine::RoutineHandle m_ProgressRoutine;
    Engine::RoutineHandle m_DashRoutine;

    // What the running sequence changed, so that it can be undone exactly.
    Engine::Ref<Engine::GameObject> m_Cleaner;
    Engine::Ref<Engine::GameObject> m_HiddenObject;  // the player character or the staff member
    Engine::Ref<CleanerController> m_MainClone, m_ExtraClone1, m_ExtraClone2;
    bool m_CleanerIsPlayer = false;
    bool m_CameraOnRoom = false;
    bool m_StaffInside = false;
};

}  // namespace Lodgecraft
