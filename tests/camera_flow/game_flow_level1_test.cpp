// The first level's introduction on a small walking level with the real player, cameras, guide
// path, desk and slot: what plays at each start, how long the joystick is blocked, where the
// camera flies and when the guide paths come and go.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "camera_flow/CamManager.h"
#include "camera_flow/GameFlowLevel1.h"
#include "characters/FollowingLineController.h"
#include "characters/GuidePathRenderer.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/MemoryStore.h"
#include "support/characters/CharacterTestLevel.h"
#include "support/characters/PlayerRig.h"
#include "support/hotel/HotelTestKit.h"

using Engine::GameObject;
using Lodgecraft::GuestGroupController;

namespace {

// Where the finger goes down, in screen pixels; the drag is measured from here.
constexpr glm::vec2 kStickBase{640, 360};
const glm::vec3 kFirstRoom{5, 0, 6};
const glm::vec3 kDesk{0, 0, 5};

// What survives a restart.
struct Save {
    // Comes first because each preference below is built on it. A test must also declare its Save
    // before its Level1, since the game keeps a pointer to this store.
    Engine::MemoryStore store;
    std::shared_ptr<Quillon::PPrefBool> firstZone = std::make_shared<Quillon::PPrefBool>(store, "FirstZone", false);
    std::shared_ptr<Quillon::PPrefBool> firstRoom = std::make_shared<Quillon::PPrefBool>(store, "FirstRoom", false);
    std::shared_ptr<Quillon::PPrefBool> upgradeDesk = std::make_shared<Quillon::PPrefBool>(store, "UpgradeDesk", false);
    std::shared_ptr<Quillon::PPrefInt> normalTotal = std::make_shared<Quillon::PPrefInt>(store, "NormalRoomTotal", 0);
    std::shared_ptr<Quillon::PPrefInt> familyTotal = std::make_shared<Quillon::PPrefInt>(store, "FamilyRoomTotal", 0);
    std::shared_ptr<Quillon::PPrefInt> partyTotal = std::make_shared<Quillon::PPrefInt>(store, "PartyRoomTotal", 0);
    std::shared_ptr<Quillon::PPrefInt> leaderCapability = std::make_shared<Quillon::PPrefInt>(store, "LeaderCapability", 1);
};

// One game of the first level.
struct Level1 {
    LcTest::CharacterTestLevel level;
    // Built from the level's scene, so it must stay below level.
    LcTest::PlayerRig rig;
    Engine::CameraBrain* brain = nullptr;
    Engine::VirtualCamera* playerCam = nullptr;
    Engine::VirtualCamera* freeCam = nullptr;
    GameObject* focus = nullptr;
    Lodgecraft::GuidePathRenderer* path = nullptr;
    Engine::LineRenderer* line = nullptr;
    Lodgecraft::CheckInReception* desk = nullptr;
    IdleArcade::UnlockableSlot* firstRoom = nullptr;
    GameObject* upgradeDesk = nullptr;
    GameObject* rooms[2] = {};
    GameFlowLevel1* flow = nullptr;
    Lodgecraft::FollowingLineController* leaderLine = nullptr;
    std::shared_ptr<Lodgecraft::GameConfigs> configs = std::make_shared<Lodgecraft::GameConfigs>();

    explicit Level1(Save& save, glm::vec3 deskScale = glm::vec3(1)) : rig(level.scene, {-5, 0, 3}) {
        Engine::Scene& s = level.scene;
        // The desk's introduction needs three rooms, counted over the normal, family and party
        // totals together.
        configs->upgradeDeskUnlockedNumbers = 3;
        // Keeps every component from starting until the constructor ends. The flow reads its
        // preferences and scene references at start, and they are only assigned near the bottom.
        auto build = s.Build();
        GameObject& main = s.CreateGameObject("Main Camera");
        main.SetTag("MainCamera");
        main.AddComponent<Engine::Camera>();
        brain = &main.AddComponent<Engine::CameraBrain>();
        playerCam = &s.CreateGameObject("PlayerCam").AddComponent<Engine::VirtualCamera>();
        playerCam->follow = &rig.bodyObject->transform();
        // The live camera has 20 and the other 0. FreeCamLive tests for exactly this pair the
        // other way round.
        playerCam->SetPriority(20);
        focus = &s.CreateGameObject("FreeCamFocus");
        freeCam = &s.CreateGameObject("FreeCam").AddComponent<Engine::VirtualCamera>();
        freeCam->follow = &focus->transform();
        freeCam->SetPriority(0);
        auto& cams = s.CreateGameObject("CamManager").AddComponent<Lodgecraft::CamManager>();
        cams.playerCam = playerCam;
        cams.freeCam = freeCam;
        cams.freeCamFocusPoint = focus;
        cams.moveFreeCamCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);

        GameObject& guide = s.CreateGameObject("GuidePath");
        path = &guide.AddComponent<Lodgecraft::GuidePathRenderer>();
        path->start = &s.CreateGameObject("GuideStart");
        path->target = &s.CreateGameObject("GuideTarget");
        // The line has its own object under the guide path, and PathShown reads that object's
        // active flag.
        line = &s.CreateGameObject("GuideLine", &guide.transform()).AddComponent<Engine::LineRenderer>();
        path->lineRenderer = line;

        desk = &HotelTestKit::AddDesk(s, 2, {-6, 0, 8}, {1.5f, 0, 0});

        // The slot keeps its remaining price in the store under this name. The last test writes 0
        // under the same name to start with a paid room, so the two must match.
        GameObject& slotObject = s.CreateGameObject("Level_1_UnlockableSlot_0");
        slotObject.transform().SetPosition(kFirstRoom);
        firstRoom = &slotObject.AddComponent<IdleArcade::UnlockableSlot>();
        firstRoom->store = &save.store;
        // Something is left to pay, so the room is locked until a test sets the value to 0.
        firstRoom->currentValue = 100;
        firstRoom->container = &s.CreateGameObject("Container", &slotObject.transform());
        firstRoom->centerGroup = &s.CreateGameObject("CenterGroup", &slotObject.transform());
        firstRoom->moneyIcon = &s.CreateGameObject("MoneyIcon", &slotObject.transform());
        // Shrinks from full size to nothing in 0.1 s, about six frames.
        firstRoom->hidingScaleAnimationConfig = HotelTestKit::Linear(0.1f, 1, 0);

        upgradeDesk = &s.CreateGameObject("UpgradeDesk");
        upgradeDesk->transform().SetPosition(kDesk);
        // A scale other than 1 lets a test tell the desk's own scale from one that an animation
        // left behind.
        upgradeDesk->transform().SetLocalScale(deskScale);
        rooms[0] = &s.CreateGameObject("Room2");
        rooms[1] = &s.CreateGameObject("Room3");

        GameObject& leader = s.CreateGameObject("Leader");
        leader.transform().SetPosition({-6, 0, 6});
        leaderLine = &leader.AddComponent<Lodgecraft::FollowingLineController>();
        leaderLine->capability = save.leaderCapability;

        flow = &s.CreateGameObject("GameFlowLevel1").AddComponent<GameFlowLevel1>();
        // The two camera blends run alongside the flight and the rest. They add nothing to the
        // blocked time, so the tests sum only delay, flight and rest.
        flow->switchToFreeCamDuration = 0.5f;
        flow->switchToPlayerCamDuration = 0.5f;
        // One second of flight appears in every expected time below, so changing it means changing
        // those sums.
        flow->moveFreeCamDuration = 1.0f;
        flow->isBlockPlayerControl = rig.isBlockInputPlayer;  // the flag the joystick reads
        flow->gameConfigs = configs;
        flow->normalRoomTotal = save.normalTotal;
        flow->familyRoomTotal = save.familyTotal;
        flow->partyRoomTotal = save.partyTotal;
        flow->firstZonePref = save.firstZone;
        flow->firstRoomPref = save.firstRoom;
        flow->upgradeDeskPref = save.upgradeDesk;
        flow->firstRoom = firstRoom;
        flow->reception = desk;
        flow->upgradeDesk = upgradeDesk;
        flow->roomsToShow = {rooms[0], rooms[1]};
        // Half a second from nothing to full size, 30 frames.
        flow->scaleUpgradeStoreAnimation = HotelTestKit::Linear(0.5f);
        // Only the zone intro waits for this; the flights to a group and to the desk start at
        // once.
        flow->delayToIntroduceUnlockableRoom = 2.0f;
        flow->guidePathRenderer = path;
    }

    void Step(int frames = 1) { level.Step(frames); }
    // Gives the number of frames stepped. The tests take a result above 0 to mean that the
    // condition was met within maxFrames.
    int StepUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& eachFrame = {}) {
        return level.StepUntil(done, maxFrames, eachFrame);
    }
    bool Blocked() const { return rig.isBlockInputPlayer->Get(); }
    // Reads priorities and not the picture, so it turns true in the frame of the switch, while the
    // view is still blending.
    bool FreeCamLive() const { return freeCam->Priority() == 20 && playerCam->Priority() == 0; }
    bool PathShown() const { return line->gameObject().ActiveSelf(); }
    // Holds the finger down, dragged up the screen: the player walks north whenever steering is free.
    void HoldDrag() {
        // The press needs a frame of its own at the base point, so that the next position counts
        // as a drag away from it. The drag itself is only seen in the caller's next step.
        level.script->SetPointer(kStickBase, true);
        Step();
        level.script->SetPointer(kStickBase + glm::vec2(0, 200), true);
    }
    // A group that walks to the desk's first place from a few metres away.
    GuestGroupController& ArrivingGroup() {
        HotelTestKit::GroupRecipe plan;
        // Starts 3.5 units in front of the desk's z of 8, so the group has to walk and its arrival
        // can be told from its creation.
        GameObject& go = level.scene.Instantiate(HotelTestKit::GroupTemplate(plan), glm::vec3(-6, 0, 4.5f), glm::quat(1, 0, 0, 0));
        return *go.GetComponent<GuestGroupController>();
    }
};

}  // namespace

TEST(GameFlowLevel1, AFreshGameBlocksTheJoystickForTheDelayTheFlightAndTheHoldThenLeavesAPathToTheFirstRoom) {
    Save save;
    Level1 game(save);
    game.HoldDrag();  // the player tries to walk all along
    EXPECT_TRUE(game.Blocked());
    EXPECT_TRUE(game.upgradeDesk->ActiveSelf() == false);
    EXPECT_FALSE(game.rooms[0]->ActiveSelf());
    const glm::vec3 start = game.rig.Position();

    // Starts at 1 because HoldDrag has already stepped one frame of the blocked time.
    int frame = 1;
    bool pathBeforeDelay = false;
    bool sawFreeCam = false;
    float focusAtRoom = 1e9f;
    // The limit of ten seconds turns a joystick that is never freed into a failed time check below
    // instead of an endless loop.
    while (game.Blocked() && frame < 60 * 10) {
        game.Step();
        ++frame;
        // Checked in every frame, with the finger still dragging, so even a short gap in the
        // blocking shows up as movement.
        ASSERT_LT(LcTest::CharacterTestLevel::Horizontal(game.rig.Position(), start), 0.01f) << "moved at frame " << frame;
        // Looks only at frames below 118, two short of the 2 s delay, so that rounding at the
        // boundary can't fail the test.
        if (frame < 60 * 2 - 2) pathBeforeDelay = pathBeforeDelay || game.PathShown();
        sawFreeCam = sawFreeCam || game.FreeCamLive();
        // Keeps the closest approach, because by the time the loop ends the focus point need not
        // be at the room any more.
        focusAtRoom = std::min(focusAtRoom, glm::distance(game.focus->transform().Position(), kFirstRoom));
    }
    // 2 s of delay, 1 s of flight (its end reported a frame later), 1.5 s resting on the room.
    EXPECT_NEAR(frame / 60.0, 2.0 + 1.0 + 1.5, 3.0 / 60.0);
    EXPECT_FALSE(pathBeforeDelay);
    EXPECT_TRUE(sawFreeCam);
    EXPECT_LT(focusAtRoom, 1e-3f);
    EXPECT_FALSE(game.FreeCamLive());  // back to the player
    EXPECT_EQ(game.playerCam->Priority(), 20);
    EXPECT_TRUE(save.firstZone->Get());
    // The first-room preference belongs to the flight to the waiting group, so it stays false
    // after this intro.
    EXPECT_FALSE(save.firstRoom->Get());

    // The path leads from the player to the first room and stays; the player now walks.
    game.Step(10);
    EXPECT_TRUE(game.PathShown());
    EXPECT_GT(game.line->PositionCount(), 1);
    EXPECT_LT(LcTest::CharacterTestLevel::Horizontal(game.path->target->transform().Position(), kFirstRoom), 1e-4f);
    // Looser than the check on the target, because this end follows a player who is walking.
    EXPECT_LT(LcTest::CharacterTestLevel::Horizontal(game.path->start->transform().Position(), game.rig.player->transform().Position()), 0.2f);
    // The drag was held all along, so the player sets off without a new press: more than 0.5 units
    // in ten frames.
    EXPECT_GT(game.rig.Position().z - start.z, 0.5f);
}

TEST(GameFlowLevel1, BuyingTheFirstRoomDropsItsPathShowsTheRoomsAndWaitsForAGroupBeforeFlyingToIt) {
    Save save;
    Level1 game(save);
    // Five seconds, past the 4.5 s that the zone intro takes.
    game.Step(60 * 5);  // through the zone intro
    ASSERT_FALSE(game.Blocked());
    ASSERT_TRUE(game.PathShown());

    game.firstRoom->SetCurrentValue(0);  // paid off: the slot shrinks away
    // The path goes when the slot has finished shrinking, about six frames after payment; a second
    // is ample.
    const int hidden = game.StepUntil([&] { return !game.PathShown(); }, 60);
    ASSERT_GT(hidden, 0);
    EXPECT_TRUE(game.firstRoom->IsUnlocked());
    EXPECT_TRUE(game.rooms[0]->ActiveSelf());
    EXPECT_TRUE(game.rooms[1]->ActiveSelf());
    EXPECT_FALSE(game.flow->IsGuiding());

    // Nobody waits yet: no flight, however long.
    for (int i = 0; i < 60 * 3; ++i) {
        game.Step();
        ASSERT_FALSE(game.Blocked());
        ASSERT_FALSE(game.FreeCamLive());
    }

    GuestGroupController& group = game.ArrivingGroup();
    game.Step();
    // Proves that the flight hangs on the waiting state: a group that exists but is still walking
    // must not set it off.
    ASSERT_FALSE(group.IsSameState(group.waitingInLineState));  // still walking to its place
    EXPECT_FALSE(game.Blocked());
    const int waited = game.StepUntil([&] { return group.IsSameState(group.waitingInLineState); }, 60 * 10);
    ASSERT_GT(waited, 0);
    // The frame it starts waiting: the camera takes off and the joystick is blocked.
    EXPECT_TRUE(game.Blocked());
    EXPECT_TRUE(game.FreeCamLive());
    EXPECT_TRUE(game.PathShown());
    // The path now leads to the group, using the same target object that pointed at the room
    // before.
    EXPECT_LT(LcTest::CharacterTestLevel::Horizontal(game.path->target->transform().Position(), group.transform().Position()), 1e-3f);

    const int freed = game.StepUntil([&] { return !game.Blocked(); }, 60 * 5);
    // Flight and rest only, 2.5 s, as no delay comes before this one.
    EXPECT_NEAR(freed / 60.0, 1.0 + 1.5, 3.0 / 60.0);
    EXPECT_TRUE(save.firstRoom->Get());
    EXPECT_FALSE(game.FreeCamLive());

    // The path to the group outlasts the camera and goes when the group leaves the queue.
    game.Step(60);
    EXPECT_TRUE(game.PathShown());
    // Joining the leader's line takes the group out of the waiting state, and the flow drops the
    // path in the next step.
    group.JoinList(*game.leaderLine);
    game.Step();
    EXPECT_FALSE(game.PathShown());
    EXPECT_FALSE(game.flow->IsGuiding());
}

TEST(GameFlowLevel1, ARestartAfterTheDeskWasIntroducedShowsItAtItsOwnScaleWithoutAnyFlight) {
    Save save;
    save.firstZone->Set(true);
    save.firstRoom->Set(true);
    save.upgradeDesk->Set(true);
    // Five rooms are above the threshold of three, so only the stored preference keeps the desk's
    // flight from playing.
    save.normalTotal->Set(5);
    Level1 game(save, glm::vec3(1.3f));
    game.rig.isBlockInputPlayer->Set(true);  // left over: the start frees it
    game.Step();
    EXPECT_TRUE(game.upgradeDesk->ActiveSelf());
    // An intro that had wrongly begun would show a scale near 0 here, and one that grew the desk
    // to a fixed size would leave 1.
    EXPECT_EQ(game.upgradeDesk->transform().LocalScale(), glm::vec3(1.3f));
    EXPECT_TRUE(game.rooms[0]->ActiveSelf());
    EXPECT_TRUE(game.rooms[1]->ActiveSelf());
    EXPECT_FALSE(game.Blocked());
    // Six seconds outlast the longest intro of 4.5 s, so a late start would be caught as well.
    for (int i = 0; i < 60 * 6; ++i) {
        game.Step();
        ASSERT_FALSE(game.FreeCamLive());
        ASSERT_FALSE(game.Blocked());
        ASSERT_FALSE(game.PathShown());
    }
    // Compared again at the end, in case something scaled the desk during those six seconds.
    EXPECT_EQ(game.upgradeDesk->transform().LocalScale(), glm::vec3(1.3f));
}

TEST(GameFlowLevel1, EnoughRoomsBringTheCameraToTheDeskWhichGrowsInAndTheIntroNeverReturns) {
    Save save;
    save.firstZone->Set(true);
    save.firstRoom->Set(true);
    // One normal and one family room make two, one short of the threshold.
    save.normalTotal->Set(1);
    save.familyTotal->Set(1);
    {
        // Lives in its own block so that the first game is gone, with its camera manager, before
        // the second is built on the same save.
        Level1 game(save);
        // A second with two rooms must change nothing, which shows that the next total is what
        // sets off the flight.
        game.Step(60);
        EXPECT_FALSE(game.upgradeDesk->ActiveSelf());
        EXPECT_FALSE(game.Blocked());

        save.partyTotal->Set(1);  // three rooms of all types together
        game.Step();
        // Stored as the camera takes off, before the desk is visible, so it doesn't depend on the
        // intro being watched to its end.
        EXPECT_TRUE(save.upgradeDesk->Get());
        EXPECT_TRUE(game.Blocked());
        EXPECT_TRUE(game.FreeCamLive());
        EXPECT_FALSE(game.upgradeDesk->ActiveSelf());  // shown when the camera is there

        const int shown = game.StepUntil([&] { return game.upgradeDesk->ActiveSelf(); }, 60 * 3);
        // The one-second flight reports its end a frame after arriving, hence the two frames of
        // tolerance.
        EXPECT_NEAR(shown / 60.0, 1.0, 2.0 / 60.0);
        EXPECT_LT(glm::distance(game.focus->transform().Position(), kDesk), 1e-3f);
        // Growth adds about 0.033 a frame, so one or two frames in it is still below 0.1.
        EXPECT_LT(game.upgradeDesk->transform().LocalScale().x, 0.1f);  // grows from the curve's start
        EXPECT_TRUE(game.Blocked());
        game.Step(30);  // the growth takes half a second
        EXPECT_FLOAT_EQ(game.upgradeDesk->transform().LocalScale().x, 1.0f);
        const int freed = game.StepUntil([&] { return !game.Blocked(); }, 60 * 3);
        // Counted from the desk's appearance: the 30 frames of growth plus about 30 more make the
        // second before the joystick is freed.
        EXPECT_NEAR((30 + freed) / 60.0, 1.0, 2.0 / 60.0);
        EXPECT_FALSE(game.FreeCamLive());
    }
    Level1 again(save);
    for (int i = 0; i < 60 * 3; ++i) {
        again.Step();
        ASSERT_FALSE(again.FreeCamLive());
    }
    // The desk is there from the stored preference alone, without the camera having flown.
    EXPECT_TRUE(again.upgradeDesk->ActiveSelf());
}

TEST(GameFlowLevel1, AGameLeftAfterBuyingTheFirstRoomButBeforeItsGroupReplaysTheZoneIntroAndGoesOnToTheQueue) {
    Save save;
    // This alone doesn't skip the zone intro: with the first-room preference still false, the flow
    // starts from the beginning.
    save.firstZone->Set(true);
    save.store.SetInt("Level_1_UnlockableSlot_0", 0);  // the first room was paid off
    Level1 game(save);
    game.Step();
    EXPECT_TRUE(game.Blocked());  // the zone intro plays again
    // The room is paid for, but the other rooms wait until the zone intro is over.
    EXPECT_FALSE(game.rooms[0]->ActiveSelf());
    // Counts from after the first step, so the result is about a frame short of 4.5 s, well within
    // the tolerance of three.
    const int freed = game.StepUntil([&] { return !game.Blocked(); }, 60 * 10);
    EXPECT_NEAR(freed / 60.0, 4.5, 3.0 / 60.0);
    // The slot's notification came at start; the first-room intro goes on from here.
    EXPECT_TRUE(game.rooms[0]->ActiveSelf());
    // In a fresh game a path to the first room stays after this intro; here the room is already
    // bought, so there is nothing to lead to.
    EXPECT_FALSE(game.PathShown());
    GuestGroupController& group = game.ArrivingGroup();
    const int waited = game.StepUntil([&] { return group.IsSameState(group.waitingInLineState); }, 60 * 10);
    ASSERT_GT(waited, 0);
    // The group's arrival sets off the same flight as in a game that was never left.
    EXPECT_TRUE(game.Blocked());
    EXPECT_TRUE(game.FreeCamLive());
}
