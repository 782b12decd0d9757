/*
 * Carries a room from messy to clean with a main routine that awaits its steps in turn: hide the
 * cleaner, walk a double to the centre, run three phases, bring the cleaner back. Dashes and the
 * progress circle run beside it under their own handles, so each can be stopped or replaced alone.
 * The members record which doubles, cleaner, camera and light the sequence touched. Both the
 * normal end and an abort go through ShowCleaner, which undoes just what is recorded. Objects are
 * held as Ref and looked up again after a wait, because they may vanish between frames.
 */
#include "hotel/CleanRoomController.h"

#include <algorithm>
#include <cstddef>

#include <glm/geometric.hpp>

#include "camera_flow/CamManager.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/PlayerController.h"
#include "framework/persistent/PPrefFloat.h"
#include "hotel/CleanerController.h"
#include "hotel/RoomLightController.h"
#include "hotel/ScaleAnimator.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "ui/visibility/CanvasGroupVisibility.h"

namespace Lodgecraft {

namespace {

// An object marked for destruction may still be reachable, so a null check alone would not do.
bool Usable(const Engine::GameObject* go) { return go && !go->IsPendingDestroy(); }

void SetActive(const Engine::Ref<CleanerController>& clone, bool active) {
    if (CleanerController* c = clone.Get(); c && Usable(&c->gameObject())) c->gameObject().SetActive(active);
}

// The character the player sees: the object of the activator's player marker, else the cleaner itself.
Engine::GameObject& PlayerCharacter(const TriggerSlotActivator& activator, Engine::GameObject& go) {
    if (PlayerController* player = activator.Player()) return player->gameObject();
    return go;
}

void TeleportPlayer(Engine::GameObject& character, Engine::GameObject& go, const glm::vec3& position,
                    const glm::quat& rotation) {
    if (auto* body = character.GetComponentInChildren<Quillon::ForceBasedCharacterController>(true)) {
        body->TeleportTo(position, rotation);
        return;
    }
    // No physics body to move: the character objects themselves are put there.
    character.transform().SetPositionAndRotation(position, rotation);
    // The activator's object and the visible character can be two objects. Both are moved, because
    // the end of the sequence reads the position of the former.
    if (&go != &character) go.transform().SetPositionAndRotation(position, rotation);
}

void CameraToRoom(const glm::vec3& from, const glm::vec3& to, float duration) {
    if (CamManager* cams = CamManager::Instance()) {
        cams->SwitchToCam(cams->freeCam.Get(), 0.0f);
        cams->MoveFreeCamTo(duration, from, to, {});
    }
}

void CameraToPlayer() {
    if (CamManager* cams = CamManager::Instance()) cams->SwitchToCam(cams->playerCam.Get(), 0.2f);
}

}  // namespace

// Undoes what a sequence changed when its routine is destroyed before the end (StopCleaning, the
// room deactivated or destroyed): a stopped routine never reaches its last steps.
struct CleanRoomController::SequenceGuard {
    CleanRoomController* owner;
    bool finished = false;
    // Runs on the normal end as well, where finished is already set and nothing is undone.
    ~SequenceGuard() {
        if (!finished) owner->AbortSequence();
    }
};

void CleanRoomController::Awake() {
    // References set beforehand win; the search only fills empty ones.
    if (!roomLightController) roomLightController = GetComponentInParent<RoomLightController>(true);
    if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
    for (const auto& trash : trashes) {
        if (ScaleAnimator* t = trash.Get()) t->gameObject().SetActive(false);
    }
    for (const auto* clone : {&mainClonePlayer, &clonePlayer1, &clonePlayer2, &mainCloneStaff, &cloneStaff1, &cloneStaff2}) {
        CleanerController* c = clone->Get();
        if (!c) continue;
        // The after-images may not have been shown yet, so the double's own hide cannot reach them.
        for (const auto& shadow : c->shadowList) SetActive(shadow, false);
        c->gameObject().SetActive(false);
    }
}

void CleanRoomController::PlayMessyAnimation(GuestGroupType) {
    // A circle left running by the last cleaning would hide the fresh empty ring.
    if (!isCleaning) StopRoutine(m_ProgressRoutine);
    if (CircleProgressUI* circle = circleProgressUI.Get()) {
        circle->SetCoreImageFillAmount(0.0f);
        if (auto* visibility = circle->canvasGroupVisibility.Get()) visibility->Show();
    }
    // Set before the event, so a listener that calls CleanRoom at once is not turned away.
    isMessy = true;
    OnRoomMessed.Invoke();
    for (const auto& messy : messyObjects) {
        if (Engine::Animator* a = messy.Get()) a->SetTrigger("Mess");
    }
    for (const auto& trash : trashes) {
        if (ScaleAnimator* t = trash.Get()) t->Show();  // Show activates it first
    }
}

void CleanRoomController::CleanRoom(Engine::GameObject& go) {
    if (!isMessy || isCleaning) return;
    // isCleaning is set inside the routine, so a routine that has not got that far is replaced
    // here and does not run beside the new one.
    StopRoutine(m_SequenceRoutine);
    m_SequenceRoutine = StartRoutine(CR_CleanRoom(&go));
}

void CleanRoomController::StopCleaning() {
    // Destroying the suspended routine destroys its SequenceGuard, which calls AbortSequence. That
    // does the restoring, so nothing else is needed here.
    StopRoutine(m_SequenceRoutine);
    StopRoutine(m_DashRoutine);
}

float CleanRoomController::CleaningTime(bool isPlayer) const {
    const auto& pref = isPlayer ? playerCleaningUpTime : staffCleaningUpTime;
    if (!pref) {
        Engine::Log::Warning("CleanRoomController on '{}' has no {} value; set it so cleaning takes its time", name(),
                             isPlayer ? "playerCleaningUpTime" : "staffCleaningUpTime");
        // Zero still lets the sequence run to its end: the waits have no length and the circle
        // fills in its first step.
        return 0.0f;
    }
    return std::max(0.0f, pref->Get());
}

glm::vec3 CleanRoomController::CenterPosition() const {
    if (const Engine::GameObject* center = centerPoint.Get()) return center->transform().Position();
    return transform().Position();
}

Engine::Routine CleanRoomController::CR_CleanRoom(Engine::Ref<Engine::GameObject> go) {
    Engine::GameObject* cleaner = go.Get();
    if (!cleaner) co_return;
    // The component tells the two kinds of cleaner apart: an object with a TriggerSlotActivator is
    // the player, any other counts as staff.
    const bool isPlayer = cleaner->GetComponent<TriggerSlotActivator>() != nullptr;
    // Kept in members, not locals, so that AbortSequence can hide the right doubles after this
    // routine is gone.
    m_MainClone = isPlayer ? mainClonePlayer : mainCloneStaff;
    m_ExtraClone1 = isPlayer ? clonePlayer1 : cloneStaff1;
    m_ExtraClone2 = isPlayer ? clonePlayer2 : cloneStaff2;
    const float cleaningTime = CleaningTime(isPlayer);

    // 1. The sequence owns the room from here on.
    isCleaning = true;
    m_Cleaner = cleaner;
    m_CleanerIsPlayer = isPlayer;
    // Must come after the doubles and the cleaner are recorded, since AbortSequence reads them,
    // and before HideCleaner, so that a cleaner is never hidden without something to bring it
    // back.
    SequenceGuard guard{this};
    if (CleanerController* main = m_MainClone.Get()) {
        // Done while the cleaner is still visible, so the double takes over from the same spot and
        // facing.
        main->transform().SetPositionAndRotation(cleaner->transform().Position(), cleaner->transform().Rotation());
    }

    // 2. The cleaner steps out of sight.
    HideCleaner(*cleaner, isPlayer);

    // 3. The main double walks to the centre.
    co_await CR_MoveToCenter(m_MainClone);

    // 4. The player will reappear where the double stands now.
    if (isPlayer) {
        Engine::GameObject* character = m_HiddenObject.Get();
        Engine::GameObject* body = go.Get();
        const CleanerController* main = m_MainClone.Get();
        // The walk took several frames, so the three are looked up again; if one is gone, the
        // player stays where it was.
        if (character && body && main) {
            TeleportPlayer(*character, *body, main->transform().Position(), main->transform().Rotation());
        }
        PlayCleaningSound();
    }

    // 5. The whole crew shows up; the circle fills beside the phases.
    SetExtraClonesActive(true);
    StopRoutine(m_ProgressRoutine);
    // Started, not awaited: the circle gets the full time while the phases below share the same
    // time between them.
    m_ProgressRoutine = StartRoutine(CR_ProgressCircle(cleaningTime));

    // 6.-8. Three phases of a third of the time each.
    co_await CR_Phase(&sprayingSessionList, m_MainClone, cleaningTime / 3.0f, &CleanerController::Spray);
    co_await CR_Phase(&sweepingSessionList, m_MainClone, cleaningTime / 3.0f, &CleanerController::Sweep);
    co_await CR_Phase(&foldingSessionList, m_MainClone, cleaningTime / 3.0f, &CleanerController::Fold);

    // 9. The circle runs on by itself and hides when full.
    if (isPlayer) StopCleaningSound();

    // 10. The hidden double goes back to where the cleaner stands now.
    StopRoutine(m_DashRoutine);
    if (CleanerController* main = m_MainClone.Get(); main && go) {
        co_await CR_Dash(&main->transform(), go->transform().Position(), go->transform().Rotation());
    }

    // 11. The cleaner comes back.
    SetExtraClonesActive(false);
    ShowCleaner();

    // 12.
    guard.finished = true;
    isMessy = false;
    isCleaning = false;
    // Cleared only after ShowCleaner, which needs it to report the staff member's exit.
    m_Cleaner = nullptr;
    OnRoomCleaned.Invoke();
}

void CleanRoomController::HideCleaner(Engine::GameObject& go, bool isPlayer) {
    if (isPlayer) {
        // The activator is dereferenced without a check: isPlayer is true only if CR_CleanRoom
        // found this component on the same object.
        Engine::GameObject& character = PlayerCharacter(*go.GetComponent<TriggerSlotActivator>(), go);
        m_HiddenObject = &character;
        character.SetActive(false);
        // The camera is sent to the room only for the player; a staff member's cleaning leaves it
        // where it is.
        CameraToRoom(go.transform().Position(), CenterPosition(), moveCamDuration);
        m_CameraOnRoom = true;
    } else {
        m_HiddenObject = &go;
        go.SetActive(false);
        if (RoomLightController* light = roomLightController.Get()) light->StaffEnter(go);
        // Set even without a light controller; ShowCleaner checks for one again before it reports
        // the exit.
        m_StaffInside = true;
    }
}

void CleanRoomController::ShowCleaner() {
    // Each part is reset once undone, so a second call changes nothing. A hidden object that is
    // being destroyed is not switched on again.
    if (Engine::GameObject* hidden = m_HiddenObject.Get(); Usable(hidden)) hidden->SetActive(true);
    m_HiddenObject = nullptr;
    if (m_CameraOnRoom) {
        CameraToPlayer();
        m_CameraOnRoom = false;
    }
    if (m_StaffInside) {
        RoomLightController* light = roomLightController.Get();
        // The exit is reported with the same object that HideCleaner passed to StaffEnter, so the
        // two calls pair up.
        if (Engine::GameObject* staff = m_Cleaner.Get(); light && staff) light->StaffExit(*staff);
        m_StaffInside = false;
    }
}

void CleanRoomController::SetExtraClonesActive(bool active) {
    SetActive(m_ExtraClone1, active);
    SetActive(m_ExtraClone2, active);
}

void CleanRoomController::PlayCleaningSound() {
    Engine::AudioSource* source = audioSource.Get();
    if (!source || !cleaningSound) return;  // no clip, no sound
    source->SetClip(cleaningSound);
    source->SetLoop(true);
    source->Play();
}

void CleanRoomController::StopCleaningSound() {
    // Stops the source only while it still holds the cleaning clip, so another sound put on it
    // since then plays on.
    if (Engine::AudioSource* source = audioSource.Get(); source && cleaningSound && source->Clip() == cleaningSound) {
        source->Stop();
    }
}

void CleanRoomController::AbortSequence() {
    // The dash has its own handle and would otherwise go on moving the double after the sequence
    // has ended.
    StopRoutine(m_DashRoutine);
    if (m_CleanerIsPlayer) StopCleaningSound();
    SetActive(m_MainClone, false);
    SetExtraClonesActive(false);
    // Comes before m_Cleaner is cleared below, for the staff exit. isMessy is left alone, which is
    // what allows the next CleanRoom call to start.
    ShowCleaner();
    // The room is still messy: its empty ring waits for the next cleaner.
    StopRoutine(m_ProgressRoutine);
    if (CircleProgressUI* circle = circleProgressUI.Get()) circle->SetCoreImageFillAmount(0.0f);
    isCleaning = false;
    m_Cleaner = nullptr;
}

Engine::Routine CleanRoomController::CR_MoveToCenter(Engine::Ref<CleanerController> mainClone) {
    CleanerController* main = mainClone.Get();
    if (!main) co_return;
    main->gameObject().SetActive(true);
    main->Run();
    const glm::vec3 center = CenterPosition();
    Engine::NavMeshAgent* agent = main->GetComponent<Engine::NavMeshAgent>();
    bool walking = false;
    if (agent) {
        // The end of each walk switches the agent off, so it has to be enabled again before a
        // destination is set.
        agent->SetEnabled(true);
        agent->SetUpdateRotation(true);
        walking = agent->SetDestination(center);
    }
    while (true) {
        // Looked up anew in each pass, as the double can be destroyed while this routine waits for
        // the next frame.
        main = mainClone.Get();
        if (!main) co_return;
        if (glm::distance(main->transform().Position(), center) < kCenterReachDistance) break;
        agent = main->GetComponent<Engine::NavMeshAgent>();
        // A double that cannot walk there (no mesh, or it stopped short) cleans from where it
        // stands: the cleaner is hidden meanwhile and must not wait for ever, and a step straight
        // to the centre could go through a wall (the player reappears where the double is).
        if (!walking || !agent || !agent->IsActiveAndEnabled() || !agent->HasPath()) break;
        co_await Engine::NextFrame{};
    }
    // From here on CR_Dash places the double directly, so the agent is switched off and does not
    // steer it too.
    if (agent) agent->SetEnabled(false);
}

Engine::Routine CleanRoomController::CR_Phase(const std::vector<CleaningSession>* sessions,
                                              Engine::Ref<CleanerController> mainClone, float duration, Action action) {
    if (CleanerController* main = mainClone.Get()) {
        // The phase before ended by hiding the double, so it is shown again before its action
        // starts.
        main->gameObject().SetActive(true);
        (main->*action)();
    }
    // An empty list skips the loop and with it the division by count: the phase ends at once, and
    // the circle then runs on longer than the phases.
    const std::size_t count = sessions->size();
    for (std::size_t i = 0; i < count; ++i) {
        const CleaningSession& session = (*sessions)[i];
        // A dash longer than a session would still be running here and would pull the double back
        // to the previous spot.
        StopRoutine(m_DashRoutine);
        CleanerController* main = mainClone.Get();
        // A session without a position is still cleaned; the double just stays where it is.
        if (const Engine::GameObject* spot = session.cleaningPos.Get(); main && spot) {
            m_DashRoutine = StartRoutine(CR_Dash(&main->transform(), spot->transform().Position(), spot->transform().Rotation()));
        }
        // Cleaning reaches only what the sessions list. Litter that is in trashes but in no
        // session is shown by PlayMessyAnimation and not hidden here.
        for (const auto& trash : session.trashes) {
            if (ScaleAnimator* t = trash.Get()) t->Hide();
        }
        for (const auto& messy : session.messyObjects) {
            if (Engine::Animator* a = messy.Get()) a->SetTrigger("Clean");
        }
        // The phase's time is split evenly: with a cleaning time of 6 seconds a phase has 2, and
        // four sessions get 0.5 each.
        co_await Engine::Seconds{duration / static_cast<float>(count)};
    }
    SetActive(mainClone, false);
}

Engine::Routine CleanRoomController::CR_Dash(Engine::Ref<Engine::Transform> mover, glm::vec3 position, glm::quat rotation) {
    Engine::Transform* t = mover.Get();
    if (!t) co_return;
    // The start is read once and each step blends from it, so the path does not depend on the
    // frame rate.
    const glm::vec3 startPosition = t->Position();
    const glm::quat startRotation = t->Rotation();
    float time = 0.0f;
    while (time < 1.0f) {
        // A duration of zero or less jumps straight to the end and avoids the division. With 0.02
        // and frames of 0.016 seconds, time goes to 0.8 and then 1.6.
        time = dashDuration > 0.0f ? time + scene().GetTime().DeltaTime() / dashDuration : 1.0f;
        // Clamped because time can pass 1 and a curve can overshoot; the double stays between
        // start and goal.
        const float c = std::clamp(dashCurve.Evaluate(time), 0.0f, 1.0f);
        t = mover.Get();
        if (!t) co_return;
        t->SetPositionAndRotation(Engine::Math::Lerp(startPosition, position, c),
                                  Engine::Math::Slerp(startRotation, rotation, c));
        co_await Engine::NextFrame{};
    }
}

Engine::Routine CleanRoomController::CR_ProgressCircle(float duration) {
    float fill = 0.0f;
    while (fill < 1.0f) {
        // Fill grows by the frame's share of the duration and may end above 1, hence the min
        // below. Without a duration it is full in the first pass.
        fill = duration > 0.0f ? fill + scene().GetTime().DeltaTime() / duration : 1.0f;
        if (CircleProgressUI* circle = circleProgressUI.Get()) circle->SetCoreImageFillAmount(std::min(fill, 1.0f));
        co_await Engine::NextFrame{};
    }
    // Reached only when the circle is full. A stopped routine leaves the ring visible, which
    // AbortSequence relies on when it empties the ring for the next cleaner.
    if (CircleProgressUI* circle = circleProgressUI.Get()) {
        if (auto* visibility = circle->canvasGroupVisibility.Get()) visibility->Hide();
    }
}

}  // namespace Lodgecraft
