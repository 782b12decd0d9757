// Room cleaning through the real scene: the doubles walk the navigation mesh to the room centre,
// the phases and the progress circle run at a fixed 60 Hz step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera_flow/CamManager.h"
#include "characters/PlayerController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "support/characters/PlayerRig.h"
#include "support/hotel/StayHotel.h"

namespace Lodgecraft {
namespace {

using LcTest::CountWrites;
using LcTest::FirstWrite;
using LcTest::StayHotel;
using LcTest::StayRoom;
using LcTest::Triggers;

// Tolerances below are written in frames because the game moves on only in whole steps, so an
// event can land a frame or so beside its exact time.
constexpr double kFrame = StayHotel::kFrame;

// Distance on the floor plane. Height is left out, since a body resting on the floor and the
// centre marker need not share the same y.
float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One open room with two possible cleaners. Most tests follow the same path: make the room messy,
// hand a cleaner to CleanRoom, step the scene, then read triggers, active flags and times off the
// doubles and the furniture.
struct RoomCleaning : ::testing::Test {
    StayHotel hotel;
    StayRoom* r = nullptr;
    Engine::GameObject* player = nullptr;
    Engine::GameObject* staff = nullptr;
    int cleaned = 0;

    void SetUp() override {
        r = &hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
        // The count feeds StepUntilCleaned, which takes a rise in it as the end of a cleaning.
        r->cleaning->OnRoomCleaned.Subscribe([this] { ++cleaned; });
        auto build = hotel.scene.Build();
        player = &hotel.scene.CreateGameObject("Player");
        player->transform().SetPosition({0, 0, -2.5f});
        // Apart from name and position this component is all that sets the player apart from the
        // staff object, and the room answers the two with different doubles and cleaning times.
        player->AddComponent<TriggerSlotActivator>();
        staff = &hotel.scene.CreateGameObject("Staff");
        staff->transform().SetPosition({0.5f, 0, -2.5f});
    }

    void MakeMessy() {
        r->cleaning->PlayMessyAnimation(GuestGroupType::Couple);
        hotel.Step(30);  // the litter has grown in
    }
    // Steps until the room reports itself clean; the game time then, or -1.
    double StepUntilCleaned(int limit = 1800) {
        // Compared with the count on entry and not with zero, so the wait also works for a second
        // cleaning in the same test. The default limit of 1800 frames is 30 s at 60 Hz; running
        // into it gives -1, which the callers' check against 0 turns into a failure.
        const int before = cleaned;
        return hotel.StepUntil([&] { return cleaned > before; }, limit) < 0 ? -1.0 : hotel.Now();
    }
    // When each stop's furnishing was told to tidy up, in stop order (spray, sweep, fold).
    std::vector<double> StopTimes() const {
        // The times keep the order of the furniture list and are not sorted, so a stop visited out
        // of turn shows up as a wrong difference.
        std::vector<double> out;
        for (const Engine::Animator* a : r->furniture) out.push_back(FirstWrite(a, "Clean"));
        return out;
    }
    bool AnyActive(std::initializer_list<CleanerController*> clones) const {
        for (const CleanerController* c : clones) {
            if (c->gameObject().ActiveSelf()) return true;
        }
        return false;
    }
};

TEST_F(RoomCleaning, ACleanRoomIgnoresCleanersAndAllItsMessStartsHidden) {
    for (const ScaleAnimator* litter : r->litter) EXPECT_FALSE(litter->gameObject().ActiveSelf());
    EXPECT_FALSE(AnyActive({r->mainClonePlayer, r->clonePlayer1, r->clonePlayer2, r->mainCloneStaff, r->cloneStaff1,
                            r->cloneStaff2, r->playerShadows[0], r->playerShadows[2]}));
    // Without a mess the call has no effect: the player is not hidden and no cleaning begins, so
    // the room stays available.
    r->cleaning->CleanRoom(*player);
    hotel.Step();
    EXPECT_FALSE(r->cleaning->isCleaning);
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_TRUE(r->room->IsAvailable());
}

TEST_F(RoomCleaning, GuestsLeavingMakeTheRoomMessyWithAnEmptyCircleShowing) {
    // The circle is filled beforehand so that the 0 read below has to come from
    // PlayMessyAnimation. It is read before any frame is stepped, which means that the reset
    // happens inside the call.
    r->circleCore->SetFillAmount(0.7f);
    r->cleaning->PlayMessyAnimation(GuestGroupType::Family);
    EXPECT_TRUE(r->cleaning->IsMessy());
    EXPECT_FALSE(r->room->IsClean());
    EXPECT_FALSE(r->room->IsAvailable());
    EXPECT_FLOAT_EQ(r->circleCore->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(r->circleFade->TargetAlpha(), 1.0f);
    for (const Engine::Animator* a : r->furniture) EXPECT_EQ(Triggers(a), std::vector<std::string>{"Mess"});
    hotel.Step(30);
    for (const ScaleAnimator* litter : r->litter) {
        EXPECT_TRUE(litter->gameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(litter->transform().LocalScale().x, 1.0f);
    }
}

TEST_F(RoomCleaning, ThePlayerCleansInThreePhasesOfAThirdOfTheTimeEachAndTheRoomOpensAgain) {
    MakeMessy();
    const double started = hotel.Now();
    r->cleaning->CleanRoom(*player);
    EXPECT_TRUE(r->cleaning->isCleaning);
    EXPECT_TRUE(r->room->CleanerIsWorking());
    r->cleaning->CleanRoom(*player);  // asked again every frame: still one sequence
    r->cleaning->CleanRoom(*staff);
    // Three calls were made, the last with another cleaner, and the first cleaner keeps the job.
    EXPECT_EQ(r->cleaning->Cleaner(), player);

    const double done = StepUntilCleaned();
    ASSERT_GT(done, 0);
    // T = 9 s with three stops per phase: one stop a second, in list order.
    const std::vector<double> stops = StopTimes();
    ASSERT_EQ(stops.size(), 9u);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(i);
        // Stop 8, for example, is due 8.0 s after stop 0. The margin of 1.5 frames is 0.025 s.
        EXPECT_NEAR(stops[i] - stops[0], static_cast<double>(i), 1.5 * kFrame);
    }
    // The whole sequence: the walk to the centre, 9 s, and one short dash back.
    const double walk = stops[0] - started;
    // The double must really have walked. Had it begun to spray on the spot, the sum below would
    // hold without testing the walk.
    EXPECT_GT(walk, 0.1);
    // The last stop begins 8 s after the first and has its own second, which makes 9 s after the
    // walk. Four frames, about 0.067 s, have to cover the dash back and the rounding.
    EXPECT_NEAR(done - started, walk + 9.0, 4 * kFrame);

    const Engine::Animator* main = r->mainClonePlayer->animator();
    // The leading Idle belongs to the walk: running writes the Idle trigger and sets
    // MovingBlendKey to 1. After it each phase writes its trigger once, even though a phase has
    // three stops.
    EXPECT_EQ(Triggers(main), (std::vector<std::string>{"Idle", "Spray", "Sweep", "Fold"}));
    EXPECT_FLOAT_EQ(main->GetFloat("MovingBlendKey"), 1.0f);
    for (const ScaleAnimator* litter : r->litter) {
        EXPECT_TRUE(litter->gameObject().ActiveSelf());  // hidden litter stays active at scale 0
        EXPECT_FLOAT_EQ(litter->transform().LocalScale().x, 0.0f);
    }
    EXPECT_FALSE(r->cleaning->IsMessy());
    EXPECT_FALSE(r->cleaning->isCleaning);
    EXPECT_EQ(r->cleaning->Cleaner(), nullptr);
    EXPECT_TRUE(r->room->IsClean());
    EXPECT_TRUE(r->room->IsAvailable());
    EXPECT_TRUE(r->animation->EntryPoint()->ActiveSelf());
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(CountWrites(r->mainCloneStaff->animator(), "Spray"), 0);  // staff doubles stayed home
}

TEST_F(RoomCleaning, DuringThePlayersCleaningTheCharacterIsHiddenAndReappearsAtTheRoomCentre) {
    MakeMessy();
    r->cleaning->CleanRoom(*player);
    // No frame has passed yet, so the character is hidden within the call itself.
    EXPECT_FALSE(player->ActiveSelf());
    // The first Spray marks the arrival at the centre. Phase times count from there, because the
    // length of the walk is not part of the cleaning time.
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r->mainClonePlayer->animator(), "Spray") > 0; }), 0);
    // Each phase lasts 3 s, so sweeping runs from 3 s to 6 s after the first spray. 240 frames are
    // 4 s, one second into it.
    hotel.Step(4 * 60);  // the sweeping phase
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_TRUE(r->mainClonePlayer->gameObject().ActiveSelf());
    EXPECT_TRUE(r->clonePlayer1->gameObject().ActiveSelf() && r->clonePlayer2->gameObject().ActiveSelf());
    EXPECT_TRUE(r->mainClonePlayer->broom->ActiveSelf());
    EXPECT_FALSE(r->mainClonePlayer->aerosol->ActiveSelf());
    const Engine::AudioSource* sound = r->cleaning->audioSource.Get();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(sound->Loop());
    EXPECT_EQ(sound->Clip(), r->cleaning->cleaningSound);

    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_LT(Horizontal(player->transform().Position(), r->center->transform().Position()), 0.2f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(AnyActive({r->mainClonePlayer, r->clonePlayer1, r->clonePlayer2, r->playerShadows[0]}));
}

TEST_F(RoomCleaning, ThePlayersCleaningIsWatchedThroughTheFreeCameraAndEndsWithThePlayerAtTheCentre) {
    // The player as the level builds it (a visible character with its marker, its physics body with
    // the slot activator) and the camera switchboard with its two cameras.
    Engine::CameraSystem::Of(hotel.scene);
    // The rig's character and body take the place of the fixture's plain player, which has no part
    // in this test.
    LcTest::PlayerRig rig(hotel.scene, {0, 0, -2.5f});
    CamManager* cams = nullptr;
    Engine::VirtualCamera* playerCam = nullptr;
    Engine::VirtualCamera* freeCam = nullptr;
    Engine::GameObject* focus = nullptr;
    {
        auto build = hotel.scene.Build();
        // Body and character are separate objects here. The body is what gets passed to CleanRoom,
        // and this link leads from it to the character that has to be hidden and shown again.
        rig.bodyObject->AddComponent<TriggerSlotActivator>().player = rig.player->GetComponent<PlayerController>();
        auto& main = hotel.scene.CreateGameObject("Main Camera");
        main.SetTag("MainCamera");
        main.AddComponent<Engine::Camera>();
        main.AddComponent<Engine::CameraBrain>();
        focus = &hotel.scene.CreateGameObject("FreeCamFocus");
        playerCam = &hotel.scene.CreateGameObject("PlayerCam").AddComponent<Engine::VirtualCamera>();
        playerCam->follow = &rig.player->transform();
        // The values 20 and 0 are expected to change places when the cleaning starts and to change
        // back when it ends.
        playerCam->SetPriority(20);
        freeCam = &hotel.scene.CreateGameObject("FreeCam").AddComponent<Engine::VirtualCamera>();
        freeCam->follow = &focus->transform();
        freeCam->SetPriority(0);
        cams = &hotel.scene.CreateGameObject("CamManager").AddComponent<CamManager>();
        cams->playerCam = playerCam;
        cams->freeCam = freeCam;
        cams->freeCamFocusPoint = focus;
        // With a straight line, half the time is half the way, which is what lets the test work
        // out the focus point's place in the middle of the move.
        cams->moveFreeCamCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    }
    hotel.Step(10);  // the body settles on the floor
    MakeMessy();
    // Taken after the body has settled, since the camera's move is measured from where the player
    // stands when the cleaning starts.
    const glm::vec3 from = rig.Position();
    const glm::vec3 center = r->center->transform().Position();

    r->cleaning->CleanRoom(*rig.bodyObject);
    EXPECT_FALSE(rig.player->ActiveSelf());
    EXPECT_EQ(freeCam->Priority(), 20);
    EXPECT_EQ(playerCam->Priority(), 0);
    hotel.Step(15);  // halfway through the camera's move into the room
    EXPECT_NEAR(glm::distance(focus->transform().Position(), (from + center) * 0.5f), 0.0f, 0.15f);
    // 15 frames, or 0.25 s, were half of the move, so it is over after 30. With these there have
    // been 45, and the focus must rest on the centre.
    hotel.Step(30);
    EXPECT_LT(glm::distance(focus->transform().Position(), center), 1e-4f);

    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_TRUE(rig.player->ActiveSelf());
    EXPECT_EQ(playerCam->Priority(), 20);
    EXPECT_EQ(freeCam->Priority(), 0);
    hotel.Step(5);
    EXPECT_LT(Horizontal(rig.Position(), center), 0.2f);  // at the room centre, not at the entry
    EXPECT_LT(Horizontal(rig.player->transform().Position(), center), 0.2f);

    // The rig's shared values die with this test, before the hotel's scene: its objects go first.
    hotel.scene.DestroyImmediate(rig.bodyObject);
    hotel.scene.DestroyImmediate(rig.player);
}

TEST_F(RoomCleaning, AStaffMemberCleansWithTheStaffDoublesAndTheStaffTime) {
    MakeMessy();
    const double started = hotel.Now();
    r->cleaning->CleanRoom(*staff);
    EXPECT_FALSE(staff->ActiveSelf());
    EXPECT_TRUE(r->light->IsStaffStay());
    EXPECT_FALSE(r->darkSpace->ActiveSelf());  // lit while the staff member cleans
    hotel.Step(60);
    r->cleaning->CleanRoom(*player);  // the player walking in meanwhile starts nothing
    // The staff member already has the job, so the player is neither hidden nor made the cleaner.
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_EQ(r->cleaning->Cleaner(), staff);
    EXPECT_FALSE(r->cleaning->audioSource->IsPlaying());  // the loop is the player's

    const double done = StepUntilCleaned();
    ASSERT_GT(done, 0);
    const std::vector<double> stops = StopTimes();
    // Nine stops share the staff time, and eight gaps lie between the first and the last. A time
    // of 18 s, for example, would put them 16 s apart.
    EXPECT_NEAR(stops.back() - stops.front(), 8 * hotel.staffCleaningUpTime->Get() / 9.0, 1.5 * kFrame);
    // The first bracket is the walk, measured and not assumed, so the check does not depend on the
    // walking speed.
    EXPECT_NEAR(done - started, (stops.front() - started) + hotel.staffCleaningUpTime->Get(), 4 * kFrame);
    EXPECT_EQ(Triggers(r->mainCloneStaff->animator()), (std::vector<std::string>{"Idle", "Spray", "Sweep", "Fold"}));
    EXPECT_TRUE(Triggers(r->mainClonePlayer->animator()).empty());
    EXPECT_TRUE(staff->ActiveSelf());
    EXPECT_FALSE(r->light->IsStaffStay());
    EXPECT_TRUE(r->room->IsAvailable());
}

TEST_F(RoomCleaning, TheCircleFillsOverTheCleaningTimeAndFadesOutWhenFull) {
    MakeMessy();
    r->cleaning->CleanRoom(*player);
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r->mainClonePlayer->animator(), "Spray") > 0; }), 0);
    // At the first spray the circle is still all but empty, so the walk does not count towards it.
    EXPECT_LT(r->circleCore->FillAmount(), 0.02f);
    // 4.5 s is half of the player's 9 s, or 270 frames, so the circle should stand at 0.5.
    hotel.Step(static_cast<int>(4.5 * 60));
    EXPECT_NEAR(r->circleCore->FillAmount(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(r->circleFade->TargetAlpha(), 1.0f);
    ASSERT_GT(StepUntilCleaned(), 0);
    hotel.Step(2);
    EXPECT_FLOAT_EQ(r->circleCore->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(r->circleFade->TargetAlpha(), 0.0f);

    // The next guests' mess brings the empty ring back, and the room can be cleaned again.
    r->cleaning->PlayMessyAnimation(GuestGroupType::Couple);
    EXPECT_FLOAT_EQ(r->circleCore->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(r->circleFade->TargetAlpha(), 1.0f);
    // This time the staff member cleans, which shows that nothing of the player's finished
    // cleaning holds the room back.
    r->cleaning->CleanRoom(*staff);
    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_EQ(cleaned, 2);
    EXPECT_TRUE(r->room->IsAvailable());
}

TEST_F(RoomCleaning, StoppingTheCleaningGivesTheCleanerBackAndLeavesTheRoomMessy) {
    MakeMessy();
    r->cleaning->CleanRoom(*player);
    // Stopping in the second phase means that spraying is done and the circle partly full, so
    // there is real progress to throw away.
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r->mainClonePlayer->animator(), "Sweep") > 0; }), 0);
    r->cleaning->StopCleaning();
    hotel.Step();
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_FALSE(r->cleaning->isCleaning);
    EXPECT_TRUE(r->cleaning->IsMessy());
    EXPECT_FALSE(r->room->IsClean());
    EXPECT_FALSE(r->cleaning->audioSource->IsPlaying());
    EXPECT_FALSE(AnyActive({r->mainClonePlayer, r->clonePlayer1, r->clonePlayer2, r->playerShadows[1]}));
    EXPECT_FLOAT_EQ(r->circleCore->FillAmount(), 0.0f);
    EXPECT_EQ(cleaned, 0);

    // A stopped cleaning is not resumed but can be started anew, and the room opens once that one
    // is through.
    r->cleaning->CleanRoom(*player);
    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_TRUE(r->room->IsAvailable());
}

TEST_F(RoomCleaning, ARoomDestroyedWhileBeingCleanedGivesThePlayerBack) {
    MakeMessy();
    r->cleaning->CleanRoom(*player);
    hotel.Step(120);
    ASSERT_FALSE(player->ActiveSelf());
    // The player is hidden at this moment, and the room is what would have shown it again. Its
    // destruction must therefore hand the player back.
    hotel.scene.Destroy(&r->room->gameObject());
    hotel.Step(2);
    EXPECT_TRUE(player->ActiveSelf());
    // A further second of frames gives anything left running from the destroyed room the chance to
    // show itself.
    hotel.Step(60);
}

TEST_F(RoomCleaning, AStaffMemberGoneWhileHiddenDoesNotStopTheCleaning) {
    MakeMessy();
    r->cleaning->CleanRoom(*staff);
    hotel.Step(90);
    // From here on the staff pointer must not be used. The room has to finish its timing and
    // switch off the staff light without a cleaner to give back.
    hotel.scene.Destroy(staff);
    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_FALSE(r->light->IsStaffStay());
    EXPECT_TRUE(r->room->IsAvailable());
    EXPECT_FALSE(r->mainCloneStaff->gameObject().ActiveSelf());
}

TEST_F(RoomCleaning, TheMainDoubleHasArrivedWithinLessThanAFifthOfAUnitOfTheCentre) {
    // The two offsets stand on either side of the limit. At 0.19 the double counts as arrived; at
    // 0.2 it does not, as the distance must be less than the limit.
    for (const float offset : {0.19f, 0.2f}) {
        SCOPED_TRACE(offset);
        // Each offset gets its own hotel, so the trigger counts start from nothing and no mess is
        // carried over.
        StayHotel local;
        StayRoom& room = local.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
        auto& cleaner = local.scene.CreateGameObject("Staff");
        cleaner.transform().SetPosition(room.center->transform().Position() + glm::vec3(offset, 0, 0));
        room.cleaning->PlayMessyAnimation(GuestGroupType::Couple);
        room.cleaning->CleanRoom(cleaner);
        // Arrived at once, the double starts spraying inside the call; otherwise it walks first.
        EXPECT_EQ(CountWrites(room.mainCloneStaff->animator(), "Spray"), offset < 0.2f ? 1 : 0);
        // The bound is -1 and not 0 because at 0.19 the spray has already begun, and the condition
        // holds before the first step.
        EXPECT_GT(local.StepUntil([&] { return CountWrites(room.mainCloneStaff->animator(), "Spray") > 0; }, 60), -1);
    }
}

TEST_F(RoomCleaning, ADoubleThatCannotWalkCleansFromWhereTheCleanerStoodInsteadOfWaitingForEver) {
    MakeMessy();
    // The agent has to go before CleanRoom is called, so that the double never sets out.
    hotel.scene.DestroyImmediate(r->mainCloneStaff->GetComponent<Engine::NavMeshAgent>());
    const double started = hotel.Now();
    r->cleaning->CleanRoom(*staff);
    const double done = StepUntilCleaned();
    ASSERT_GT(done, 0);
    // There is no walk to add here: the whole sequence takes just the staff time.
    EXPECT_NEAR(done - started, hotel.staffCleaningUpTime->Get(), 4 * kFrame);
}

TEST_F(RoomCleaning, APlayerWhoseDoubleCannotWalkReappearsWhereItStoodNotStraightAtTheCentre) {
    // A step straight to the centre would cross whatever lies between (a wall, when the player
    // stands in the door); the player stays on the floor it walked to.
    MakeMessy();
    hotel.scene.DestroyImmediate(r->mainClonePlayer->GetComponent<Engine::NavMeshAgent>());
    // Noted before the call, which hides the player.
    const glm::vec3 stood = player->transform().Position();
    r->cleaning->CleanRoom(*player);
    ASSERT_GT(StepUntilCleaned(), 0);
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_LT(Horizontal(player->transform().Position(), stood), 0.05f);
    // The two distances belong together. The first shows that the player came back where it stood,
    // and this one that the spot is well away from the centre, so the two places cannot be
    // confused.
    EXPECT_GT(Horizontal(player->transform().Position(), r->center->transform().Position()), 1.0f);
}

}  // namespace
}  // namespace Lodgecraft
