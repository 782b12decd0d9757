/*
 * Plays the level's introduction as a chain of camera flights: to the first room, then to the
 * first waiting group, and later to the upgrade desk. Each stage flies out, holds for a moment in
 * a routine, brings the camera back and frees the player's steering, and saved flags record what
 * is finished. Start resumes from those flags, slot notifications and queue polling carry the
 * chain forward, and Update watches the room totals for the desk. One guide path at a time is
 * drawn from the player to the current goal.
 */
#include "camera_flow/GameFlowLevel1.h"

#include "camera_flow/CamManager.h"
#include "characters/GuidePathRenderer.h"
#include "characters/PlayerController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "utils/AnimationConfig.h"
#include "utils/CommonCoroutine.h"

namespace {

constexpr float kHoldOnFirstRoom = 1.5f;   // seconds the camera rests on the first room
constexpr float kHoldOnFirstGroup = 1.5f;  // ... on the first waiting group
constexpr float kHoldOnUpgradeDesk = 1.0f;  // ... on the upgrade desk

// A missing flag reads as not set, so callers that must tell the two apart test the pointer as
// well.
bool IsSet(const std::shared_ptr<Quillon::PPrefBool>& flag) { return flag && flag->Get(); }
void Set(const std::shared_ptr<Quillon::PPrefBool>& flag, bool value) {
    if (flag) flag->Set(value);
}
int Read(const std::shared_ptr<Quillon::PPrefInt>& value) { return value ? value->Get() : 0; }
void SetShown(Engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void GameFlowLevel1::Awake() {
    if (!player) player = scene().FindObjectOfType<Lodgecraft::PlayerController>(true);
    if (!isBlockPlayerControl) Engine::Log::Error("GameFlowLevel1 '{}' has no isBlockPlayerControl flag; set the one player control reads", name());
    if (IdleArcade::UnlockableSlot* slot = firstRoom.Get()) {
        // Heard before the slot starts: a room bought in an earlier game hides again at start.
        m_HiddenToken = slot->OnHidingCanvasDone.Subscribe([this] { OnFirstRoomHidden(); });
        m_HiddenSubscribed = true;
    } else {
        Engine::Log::Error("GameFlowLevel1 '{}' has no firstRoom slot; the first-room intro cannot start", name());
    }
}

// Both handlers capture a bare this, so they have to leave the slot before this object goes; the
// two flags tell which tokens were really handed out.
void GameFlowLevel1::OnDestroy() {
    if (IdleArcade::UnlockableSlot* slot = firstRoom.Get()) {
        if (m_HiddenSubscribed) slot->OnHidingCanvasDone.Unsubscribe(m_HiddenToken);
        if (m_IntroSubscribed) slot->OnHidingCanvasDone.Unsubscribe(m_IntroToken);
    }
    m_HiddenSubscribed = m_IntroSubscribed = false;
}

// Only records the event. CR_FirstZoneUnlockEvent reads it to learn whether the notification came
// before it began to listen.
void GameFlowLevel1::OnFirstRoomHidden() { m_FirstRoomHidden = true; }

void GameFlowLevel1::Start() {
    // 1. Everything the introduction reveals starts hidden.
    SetShown(upgradeDesk.Get(), false);
    for (const auto& room : roomsToShow) SetShown(room.Get(), false);
    if (Lodgecraft::GuidePathRenderer* path = guidePathRenderer.Get()) path->EnableLineRenderer(false);
    // 2. A desk introduced in an earlier game is simply there.
    if (IsSet(upgradeDeskPref)) SetShown(upgradeDesk.Get(), true);
    // 3. Until the first group has been shown, the whole introduction plays again.
    if (!IsSet(firstRoomPref)) {
        // Steering is blocked before the delay starts and stays so through the flight, until
        // CR_FirstZoneUnlockEvent has finished its hold.
        SetBlocked(true);
        FirstZoneUnlockEvent();
        return;
    }
    // 4. Past the introduction: the rooms are there and steering is free (also with no rooms
    // listed, so that a block left by an ended game never holds the player).
    for (const auto& room : roomsToShow) SetShown(room.Get(), true);
    SetBlocked(false);
}

void GameFlowLevel1::Update() {
    if (IsSet(upgradeDeskPref) || !upgradeDeskPref || !gameConfigs) return;
    // One flight at a time: a new flight replaces the running one, whose end would never come. With
    // rooms that cost nothing the desk is due while the first room is still being introduced.
    if (!IsSet(firstRoomPref) || m_CameraAway) return;
    const int unlocked = Read(normalRoomTotal) + Read(familyRoomTotal) + Read(partyRoomTotal);
    // The threshold itself is enough: with 3 required, totals of 2, 1 and 0 start the desk's
    // introduction.
    if (unlocked < gameConfigs->upgradeDeskUnlockedNumbers) return;
    // Set before the flight so that the next Update does not start a second one. A game that ends
    // during the flight finds the desk already shown at its next Start.
    upgradeDeskPref->Set(true);
    UpgradeDeskUnlockEvent();
}

// ---- zone intro ----

void GameFlowLevel1::FirstZoneUnlockEvent() {
    // The delayed step looks the object up through a Ref when it runs, and does nothing if the
    // object is gone by then.
    const Engine::Ref<GameFlowLevel1> self(this);
    StartRoutine(Quillon::CommonCoroutine::Delay(delayToIntroduceUnlockableRoom, false, [self] {
        if (GameFlowLevel1* flow = self.Get()) flow->AfterZoneDelay();
    }));
}

void GameFlowLevel1::AfterZoneDelay() {
    IdleArcade::UnlockableSlot* slot = firstRoom.Get();
    // Without a slot the camera still flies, to the origin, so the chain goes on, but no path is
    // drawn.
    const glm::vec3 roomPosition = slot ? slot->transform().Position() : glm::vec3(0);
    StopGuidePath();
    if (slot) StartGuidePath(roomPosition);
    FlyCameraTo(roomPosition, &GameFlowLevel1::AfterFirstRoomFlight);
}

void GameFlowLevel1::AfterFirstRoomFlight() { StartRoutine(CR_FirstZoneUnlockEvent()); }

Engine::Routine GameFlowLevel1::CR_FirstZoneUnlockEvent() {
    co_await Engine::Seconds{kHoldOnFirstRoom};
    ReturnCamera();
    // A purchase made during the flight or the hold has already set this flag, and a later one
    // reaches the subscription below. No wait lies between the test and the subscription, so the
    // notification is not lost between them.
    if (m_FirstRoomHidden) {
        // Bought in a game that ended before its first group was shown: go on at once, since the
        // slot's notification has come and gone.
        FirstRoomUnlockEvent();
    } else if (IdleArcade::UnlockableSlot* slot = firstRoom.Get(); slot && !m_IntroSubscribed) {
        m_IntroToken = slot->OnHidingCanvasDone.Subscribe([this] { FirstRoomUnlockEvent(); });
        m_IntroSubscribed = true;
    }
    // Start decides by firstRoomPref, not by this flag, so a game that ends between the two stages
    // replays the introduction from the first room.
    Set(firstZonePref, true);
    SetBlocked(false);
}

// ---- first-room intro ----

void GameFlowLevel1::FirstRoomUnlockEvent() {
    StopGuidePath();
    StartRoutine(CR_FirstRoomUnlockEvent());
    for (const auto& room : roomsToShow) SetShown(room.Get(), true);
}

// Null when there is no desk, when the queue is empty, or when the group at its front no longer
// exists.
Lodgecraft::GuestGroupController* GameFlowLevel1::FirstWaitingSlotGroup() const {
    const Lodgecraft::CheckInReception* desk = reception.Get();
    if (!desk || desk->waitingGuests.empty()) return nullptr;
    return desk->waitingGuests.front().Get();
}

// Polls once a frame until the front group is waiting in line. The test comes before the wait, so
// a group already in place is taken on the first pass.
Engine::Routine GameFlowLevel1::CR_FirstRoomUnlockEvent() {
    while (true) {
        Lodgecraft::GuestGroupController* group = FirstWaitingSlotGroup();
        if (group && group->IsSameState(group->waitingInLineState)) {
            // A copy of the position: the flight and the path both aim at this spot even if the
            // group moves on.
            const glm::vec3 at = group->transform().Position();
            StopGuidePath();
            StartGuidePath(at);
            SetBlocked(true);
            FlyCameraTo(at, &GameFlowLevel1::AfterFirstGroupFlight);
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

// The front of the queue is read again after the flight, so the group watched from here is the one
// standing first now. With none, the routine still holds, returns the camera and sets its flag,
// and its loop ends at once.
void GameFlowLevel1::AfterFirstGroupFlight() { StartRoutine(CR_FirstRoomUnlockEvent2(FirstWaitingSlotGroup())); }

Engine::Routine GameFlowLevel1::CR_FirstRoomUnlockEvent2(Engine::Ref<Lodgecraft::GuestGroupController> group) {
    co_await Engine::Seconds{kHoldOnFirstGroup};
    ReturnCamera();
    // From here on the introduction counts as done: later games skip it, and Update may start the
    // desk's flight, since ReturnCamera has just cleared m_CameraAway.
    Set(firstRoomPref, true);
    SetBlocked(false);
    // The path stays until the player has taken the group out of the queue (or it is gone).
    while (Lodgecraft::GuestGroupController* g = group.Get()) {
        if (!g->IsSameState(g->waitingInLineState)) break;
        co_await Engine::NextFrame{};
    }
    StopGuidePath();
}

// ---- upgrade-desk intro ----

void GameFlowLevel1::UpgradeDeskUnlockEvent() {
    SetBlocked(true);
    Engine::GameObject* desk = upgradeDesk.Get();
    FlyCameraTo(desk ? desk->transform().Position() : glm::vec3(0), &GameFlowLevel1::AfterUpgradeDeskFlight);
}

// Reveals the desk only once the camera has arrived, then runs the scaling and the hold side by
// side. The hold does not wait for the scaling: with a duration of 1.5 the camera leaves after 1
// second while the desk still grows for another half.
void GameFlowLevel1::AfterUpgradeDeskFlight() {
    SetShown(upgradeDesk.Get(), true);
    const float duration = scaleUpgradeStoreAnimation ? scaleUpgradeStoreAnimation->duration : 0.0f;
    const Engine::Ref<GameFlowLevel1> self(this);
    StartRoutine(Quillon::CommonCoroutine::LerpFactor(duration, [self](float t) {
        if (GameFlowLevel1* flow = self.Get()) flow->SetDeskScale(t);
    }));
    StartRoutine(CR_UpgradeDeskUnlockEvent());
}

void GameFlowLevel1::SetDeskScale(float t) {
    Engine::GameObject* desk = upgradeDesk.Get();
    if (!desk || !scaleUpgradeStoreAnimation) return;
    // Replaces the desk's own scale with a uniform one, so the value at the curve's end is the
    // size it keeps: 1 gives (1, 1, 1).
    desk->transform().SetLocalScale(glm::vec3(1) * scaleUpgradeStoreAnimation->curve.Evaluate(t));
}

Engine::Routine GameFlowLevel1::CR_UpgradeDeskUnlockEvent() {
    co_await Engine::Seconds{kHoldOnUpgradeDesk};
    ReturnCamera();
    SetBlocked(false);
}

// ---- shared pieces ----

bool GameFlowLevel1::IsGuiding() const { return m_GuidePath && scene().Routines().IsRunning(m_GuidePath); }

void GameFlowLevel1::StartGuidePath(const glm::vec3& target) {
    StopGuidePath();
    m_GuidePath = StartRoutine(CR_GuidePath(target));
}

// Does nothing when no path is running, so callers may use it freely before starting another. The
// line is hidden here because the stopped routine has no step of its own that would do it.
void GameFlowLevel1::StopGuidePath() {
    if (!IsGuiding()) return;
    if (Lodgecraft::GuidePathRenderer* path = guidePathRenderer.Get()) path->EnableLineRenderer(false);
    StopRoutine(m_GuidePath);
    m_GuidePath = {};
}

// Runs until StopGuidePath ends it. The target is taken by value because the routine outlives the
// caller's variable, while the near end is read anew each frame to keep up with the player.
Engine::Routine GameFlowLevel1::CR_GuidePath(glm::vec3 target) {
    while (true) {
        if (Lodgecraft::GuidePathRenderer* path = guidePathRenderer.Get()) {
            path->EnableLineRenderer(true);
            // Without a player both ends fall on the target, which gives a line of no length.
            const glm::vec3 from = player ? player->transform().Position() : target;
            path->SetStartTargetPos(from, target);
        }
        co_await Engine::NextFrame{};
    }
}

// `next` is the stage that follows on arrival. With no manager it is called at once, inside this
// call, so a missing camera setup does not leave steering blocked halfway through the chain.
void GameFlowLevel1::FlyCameraTo(const glm::vec3& end, void (GameFlowLevel1::*next)()) {
    Lodgecraft::CamManager* cams = Lodgecraft::CamManager::Instance();
    if (!cams) {
        if (!m_WarnedNoCamera) Engine::Log::Warning("GameFlowLevel1 '{}' found no CamManager: the introduction goes on without camera flights", name());
        m_WarnedNoCamera = true;
        (this->*next)();
        return;
    }
    // Holds back the desk's flight in Update until ReturnCamera, since a new move would drop this
    // one's callback and with it the rest of its stage.
    m_CameraAway = true;
    cams->SwitchToCam(cams->freeCam.Get(), switchToFreeCamDuration);
    const Engine::VirtualCamera* playerCam = cams->playerCam.Get();
    // The focus point sets out from the player camera's own position. With no player camera, start
    // equals end: it rests at the goal for the whole duration and `next` still follows.
    const glm::vec3 start = playerCam ? playerCam->transform().Position() : end;
    const Engine::Ref<GameFlowLevel1> self(this);
    cams->MoveFreeCamTo(moveFreeCamDuration, start, end, [self, next] {
        if (GameFlowLevel1* flow = self.Get()) (flow->*next)();
    });
}

// Clears the flag when the blend back begins, not when it ends, and does so even if the manager
// has gone in the meantime.
void GameFlowLevel1::ReturnCamera() {
    m_CameraAway = false;
    if (Lodgecraft::CamManager* cams = Lodgecraft::CamManager::Instance()) {
        cams->SwitchToCam(cams->playerCam.Get(), switchToPlayerCamDuration);
    }
}

void GameFlowLevel1::SetBlocked(bool blocked) { Set(isBlockPlayerControl, blocked); }
