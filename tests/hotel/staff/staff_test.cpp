// Staff on a small walking hotel: what a staff member chooses to do (fetch, deliver, clean,
// patrol), how it walks the circuit, and how hired staff come back after a restart.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "characters/FollowingLineController.h"
#include "characters/FollowingPointController.h"
#include "hotel/StaffController.h"
#include "hotel/StaffManager.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using Engine::GameObject;
using Lodgecraft::GuestGroupController;
using Lodgecraft::RoomController;
using Lodgecraft::StaffController;

namespace {

Engine::Prefab PointTemplate() {
    return Engine::Prefab("Point", [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Point");
        go.AddComponent<Lodgecraft::FollowingPointController>();
        return go;
    });
}

// A hotel with the check-in desk, a map of rooms (all locked until a test unlocks them), the room
// manager, a staff manager with a patrol circuit of three waypoints, and the shared values.
struct StaffHotel {
    Engine::MemoryStore store;
    Values values{store};
    std::shared_ptr<Quillon::PPrefInt> staffCapability = std::make_shared<Quillon::PPrefInt>(store, "StaffCapability", 1);
    std::shared_ptr<Quillon::PPrefFloat> leading = std::make_shared<Quillon::PPrefFloat>(store, "LeadingProgressDuration", 0.5f);
    std::shared_ptr<Quillon::PPrefFloat> entering = std::make_shared<Quillon::PPrefFloat>(store, "EnteringRoomProgressDuration", 0.5f);
    std::shared_ptr<Quillon::PPrefFloat> staffCleaningTime = std::make_shared<Quillon::PPrefFloat>(store, "StaffCleaningTime", 3.0f);
    std::array<std::shared_ptr<Quillon::PPrefBool>, 4> hired{
        std::make_shared<Quillon::PPrefBool>(store, "Staff1", false), std::make_shared<Quillon::PPrefBool>(store, "Staff2", false),
        std::make_shared<Quillon::PPrefBool>(store, "Staff3", false), std::make_shared<Quillon::PPrefBool>(store, "Staff4", false)};
    std::shared_ptr<Lodgecraft::GameConfigs> configs = Configs();
    std::unique_ptr<World> world;
    Lodgecraft::CheckInReception* desk = nullptr;
    Lodgecraft::RoomManager* rooms = nullptr;
    Lodgecraft::StaffManager* staff = nullptr;
    std::vector<RoomParts> roomParts;
    std::vector<glm::vec3> wayPoints{{10, 0, 10}, {10, 0, -10}, {-10, 0, -10}};

    explicit StaffHotel(int roomCount = 1, int queuePositions = 3) {
        world = std::make_unique<World>(store);
        Scene& s = *world->scene;
        auto build = s.Build();
        desk = &AddDesk(s, queuePositions, {0, 0, 8}, {1.5f, 0, 0});
        GameObject& map = s.CreateGameObject("Map");
        for (int i = 0; i < roomCount; ++i) {
            roomParts.push_back(AddRoom(s, &map.transform(), "Room" + std::to_string(i), Lodgecraft::RoomType::Normal, configs,
                                        {-12.0f + 8.0f * static_cast<float>(i), 0, -2}));
            ConnectUnlock(roomParts.back());
            ConnectCleaning(roomParts.back());
        }
        GameObject& manager = s.CreateGameObject("RoomManager");
        rooms = &manager.AddComponent<Lodgecraft::RoomManager>();
        rooms->map = &map;
        rooms->normalTotal = values.normalTotal;
        rooms->familyTotal = values.familyTotal;
        rooms->partyTotal = values.partyTotal;
        rooms->normalAvailableAmount = values.normalAvailable;
        rooms->familyAvailableAmount = values.familyAvailable;
        rooms->partyAvailableAmount = values.partyAvailable;

        GameObject& staffObject = s.CreateGameObject("StaffManager");
        staff = &staffObject.AddComponent<Lodgecraft::StaffManager>();
        GameObject& door = s.CreateGameObject("StaffDoor");
        door.transform().SetPosition(glm::vec3(6, 3, 0));  // its height is not taken
        staff->spawnedPoint = &door;
        GameObject& holder = s.CreateGameObject("WayPoints");
        // Nested on purpose: the circuit is every descendant, depth first.
        GameObject& first = s.CreateGameObject("WayPoint0", &holder.transform());
        first.transform().SetPosition(wayPoints[0]);
        GameObject& second = s.CreateGameObject("WayPoint1", &first.transform());
        second.transform().SetPosition(wayPoints[1]);
        GameObject& third = s.CreateGameObject("WayPoint2", &holder.transform());
        third.transform().SetPosition(wayPoints[2]);
        staff->wayPointHolder = &holder;
        staff->firstStaff = hired[0];
        staff->secondStaff = hired[1];
        staff->thirdStaff = hired[2];
        staff->fourthStaff = hired[3];
        staff->staffTemplate = StaffTemplate();
    }

    Engine::Prefab StaffTemplate() {
        auto capability = staffCapability;
        auto leadingDuration = leading;
        auto enteringDuration = entering;
        return Engine::Prefab("Staff", [=](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("Staff");
            go.AddComponent<Engine::NavMeshAgent>();
            auto& animator = go.AddComponent<Engine::Animator>();
            animator.AddParameter("MovingBlendKey", Engine::AnimatorParameterType::Float);
            auto& line = go.AddComponent<Lodgecraft::FollowingLineController>();
            line.pointTemplate = PointTemplate();
            line.capability = capability;
            auto& controller = go.AddComponent<StaffController>();
            controller.target = &s.CreateGameObject("Target", &go.transform());
            controller.leadingProgressDuration = leadingDuration;
            controller.enteringRoomProgressDuration = enteringDuration;
            controller.takeGuestReachThreshold = 1.2f;
            controller.enterRoomReachThreshold = 1.0f;
            return go;
        });
    }

    Scene& scene() { return *world->scene; }
    void Bake() { world->Bake(); }
    void Unlock(int room) {
        roomParts[static_cast<std::size_t>(room)].room->UnlockRoom();
    }
    RoomController& Room(int i) { return *roomParts[static_cast<std::size_t>(i)].room; }
    // A group placed on queue position `slot`, so that it waits there from its first frame.
    GuestGroupController& Group(int slot, const std::string& name) {
        GroupRecipe plan;
        plan.name = name;
        const glm::vec3 at = desk->waitingSlots[static_cast<std::size_t>(slot)]->transform().Position();
        GameObject& go = scene().Instantiate(GroupTemplate(plan), at, glm::quat(1, 0, 0, 0));
        return *go.GetComponent<GuestGroupController>();
    }
    // A staff member walks in; it chooses its work when it starts, in the next frame.
    StaffController& Hire(bool start = true) {
        StaffController& member = *staff->SpawnStaff()->GetComponent<StaffController>();
        if (start) world->Step();
        return member;
    }
    std::vector<StaffController*> Staff() { return scene().FindObjectsOfType<StaffController>(); }
    // The player's following line, standing still beside the desk.
    Lodgecraft::FollowingLineController& PlayerLine() {
        GameObject& player = scene().CreateGameObject("Player");
        player.transform().SetPosition(glm::vec3(-3, 0, 8));
        auto build = scene().Build();
        auto& line = player.AddComponent<Lodgecraft::FollowingLineController>();
        line.pointTemplate = PointTemplate();
        line.capability = values.playerCapability;
        return line;
    }
};

}  // namespace

TEST(Staff, WithNothingToDoAStaffMemberWalksTheCircuitInOrderAndStartsAgainAtThreePerSecond) {
    StaffHotel hotel;
    hotel.Bake();
    StaffController& member = hotel.Hire(false);
    // At the door's x and z, at the template's own height (the door's is 3), on the mesh.
    EXPECT_NEAR(member.transform().Position().y, 0.0f, 0.01f);
    EXPECT_NEAR(member.transform().Position().x, 6.0f, 0.01f);
    hotel.world->Step();
    ASSERT_TRUE(member.IsSameState(member.patrolState));
    EXPECT_EQ(member.Agent()->Speed(), 3.0f);

    // Which waypoint the marker goes to, in order, and where the member stood when it moved on.
    std::vector<int> visits;
    std::vector<float> distanceOnLeaving;
    glm::vec3 marker = member.Target()->transform().Position();
    auto indexOf = [&](glm::vec3 p) {
        for (std::size_t i = 0; i < hotel.wayPoints.size(); ++i) {
            if (Horizontal(p, hotel.wayPoints[i]) < 1e-4f) return static_cast<int>(i);
        }
        return -1;
    };
    visits.push_back(indexOf(marker));
    for (int frame = 0; frame < 60 * 40 && visits.size() < 5; ++frame) {
        hotel.world->Step();
        const glm::vec3 now = member.Target()->transform().Position();
        if (now != marker) {
            distanceOnLeaving.push_back(Horizontal(member.transform().Position(), marker));
            visits.push_back(indexOf(now));
            marker = now;
        }
        ASSERT_TRUE(member.IsSameState(member.patrolState));
    }
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 0, 1}));
    for (float d : distanceOnLeaving) EXPECT_LT(d, member.ReachThreshold() + 0.05f);
    EXPECT_EQ(member.Agent()->Speed(), 3.0f);
}

TEST(Staff, AGroupThatStartsWaitingDrawsAPatrollingMemberOffTheCircuitInThatFrame) {
    StaffHotel hotel;
    hotel.Bake();
    StaffController& member = hotel.Hire();
    hotel.world->StepFor(1.0);
    ASSERT_TRUE(member.IsSameState(member.patrolState));

    // A group that walks to the queue and only then waits.
    GroupRecipe plan;
    GameObject& go = hotel.scene().Instantiate(GroupTemplate(plan), glm::vec3(-4, 0, 8), glm::quat(1, 0, 0, 0));
    GuestGroupController& group = *go.GetComponent<GuestGroupController>();
    const int frames = hotel.world->StepUntil([&] { return group.IsSameState(group.waitingInLineState); }, 600);
    ASSERT_GT(frames, 1);
    EXPECT_TRUE(member.IsSameState(member.findGuestState));
    EXPECT_EQ(member.TargetGuestGroup(), &group);
    EXPECT_TRUE(group.staffHasMarkToLead);
    EXPECT_EQ(member.Agent()->Speed(), member.normalSpeed);  // patrol speed left behind
}

TEST(Staff, AMemberFetchesAWaitingGroupLeadsItToAFreeRoomAndHandsItOverThenGoesBackToPatrol) {
    StaffHotel hotel;
    hotel.Bake();
    hotel.Unlock(0);
    GuestGroupController& group = hotel.Group(0, "Couple");
    hotel.world->Step();
    ASSERT_TRUE(group.IsSameState(group.waitingInLineState));
    StaffController& member = hotel.Hire();
    EXPECT_TRUE(member.IsSameState(member.findGuestState));

    const int taken = hotel.world->StepUntil([&] { return member.followingLineController->GetFirstGuestGroup() == &group; }, 60 * 10);
    ASSERT_GT(taken, 0);
    EXPECT_FALSE(group.staffHasMarkToLead);
    EXPECT_EQ(member.TargetGuestGroup(), nullptr);
    EXPECT_TRUE(member.IsSameState(member.findAvailableRoomState));
    EXPECT_EQ(member.targetRoomController.Get(), &hotel.Room(0));
    EXPECT_EQ(member.Agent()->Speed(), 4.0f);  // leading guests
    EXPECT_EQ(hotel.desk->GetWaitingGuestGroup(), nullptr);

    const int handed = hotel.world->StepUntil([&] { return hotel.Room(0).currentGuestGroupController.Get() == &group; }, 60 * 15);
    ASSERT_GT(handed, 0);
    EXPECT_TRUE(member.followingLineController->IsEmpty());
    EXPECT_EQ(member.targetRoomController.Get(), nullptr);
    EXPECT_TRUE(member.IsSameState(member.patrolState));  // chosen at once, nothing else to do
    EXPECT_EQ(member.Agent()->Speed(), 3.0f);
}

TEST(Staff, WithRoomForTwoGroupsAMemberFetchesASecondGroupBeforeTakingEitherToARoom) {
    StaffHotel hotel(1, 3);
    hotel.staffCapability->Set(2);
    hotel.Bake();
    GuestGroupController& a = hotel.Group(0, "A");
    hotel.world->Step();
    StaffController& member = hotel.Hire(false);
    a.JoinList(*member.followingLineController);
    hotel.world->Step();
    ASSERT_TRUE(member.IsSameState(member.patrolState));  // leading one, but no room yet
    // A room opens and a group arrives in the same frame: fetching the group comes first.
    hotel.Unlock(0);
    GuestGroupController& b = hotel.Group(0, "B");
    hotel.world->Step();
    ASSERT_TRUE(b.IsSameState(b.waitingInLineState));
    EXPECT_TRUE(member.IsSameState(member.findGuestState));
    EXPECT_EQ(member.TargetGuestGroup(), &b);

    int lineWhenDelivering = -1;
    hotel.world->StepUntil(
        [&] {
            if (!member.IsSameState(member.findAvailableRoomState)) return false;
            lineWhenDelivering = static_cast<int>(member.followingLineController->GuestGroups().size());
            return true;
        },
        60 * 10);
    EXPECT_EQ(lineWhenDelivering, 2);
    EXPECT_EQ(member.followingLineController->GuestGroups()[0].Get(), &a);
    EXPECT_EQ(member.followingLineController->GuestGroups()[1].Get(), &b);
    // One group per visit; the other is led on.
    hotel.world->StepUntil([&] { return hotel.Room(0).currentGuestGroupController.Get() == &a; }, 60 * 15);
    EXPECT_EQ(hotel.Room(0).currentGuestGroupController.Get(), &a);
    EXPECT_EQ(member.followingLineController->GetFirstGuestGroup(), &b);
    // No other room: it walks the circuit with B in tow until one is free.
    EXPECT_TRUE(member.IsSameState(member.patrolState));
    EXPECT_EQ(member.Agent()->Speed(), 3.0f);
}

TEST(Staff, AFullLineLeavesWaitingGroupsAloneAndGoesToARoom) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    hotel.Unlock(0);
    GuestGroupController& a = hotel.Group(0, "A");
    hotel.world->Step();
    StaffController& member = hotel.Hire(false);
    a.JoinList(*member.followingLineController);  // capability 1: full
    GuestGroupController& b = hotel.Group(0, "B");
    hotel.world->Step();
    ASSERT_TRUE(b.IsSameState(b.waitingInLineState));
    EXPECT_TRUE(member.IsSameState(member.findAvailableRoomState));
    EXPECT_EQ(member.TargetGuestGroup(), nullptr);
    EXPECT_FALSE(b.staffHasMarkToLead);
}

TEST(Staff, WhenThePlayerTakesTheTargetGroupTheMemberMarksAndFetchesTheNextOne) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    // The player's line, standing still beside the desk.
    Lodgecraft::FollowingLineController* playerLine = &hotel.PlayerLine();
    GuestGroupController& a = hotel.Group(0, "A");
    GuestGroupController& b = hotel.Group(1, "B");
    hotel.world->Step();
    StaffController& member = hotel.Hire();
    ASSERT_EQ(member.TargetGuestGroup(), &a);
    EXPECT_TRUE(a.staffHasMarkToLead);
    EXPECT_FALSE(b.staffHasMarkToLead);

    a.JoinList(*playerLine);
    EXPECT_FALSE(a.staffHasMarkToLead);
    const int frames = hotel.world->StepUntil([&] { return member.TargetGuestGroup() == &b; }, 60 * 5);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(b.staffHasMarkToLead);
    EXPECT_FALSE(a.staffHasMarkToLead);
    EXPECT_TRUE(member.IsSameState(member.findGuestState));
    // A second member finds nothing to fetch: the marked group is not chosen twice.
    StaffController& second = hotel.Hire();
    EXPECT_NE(second.TargetGuestGroup(), &b);
    EXPECT_TRUE(second.IsSameState(second.patrolState));
    hotel.world->StepUntil([&] { return member.followingLineController->GetFirstGuestGroup() == &b; }, 60 * 10);
    EXPECT_EQ(member.followingLineController->GetFirstGuestGroup(), &b);
    EXPECT_EQ(playerLine->GetFirstGuestGroup(), &a);
}

TEST(Staff, AMemberThatGoesWhileFetchingLeavesItsGroupFreeForOthers) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    GuestGroupController& a = hotel.Group(0, "A");
    hotel.world->Step();
    StaffController& member = hotel.Hire();
    ASSERT_TRUE(a.staffHasMarkToLead);
    hotel.scene().Destroy(&member.gameObject());
    hotel.world->Step();
    EXPECT_FALSE(a.staffHasMarkToLead);
    EXPECT_EQ(hotel.desk->GetWaitingGuestGroup(), &a);
}

TEST(Staff, WhileTheFirstMessyRoomIsBeingCleanedStaffLeaveTheSecondAloneUntilTheFirstIsClean) {
    StaffHotel hotel(2, 3);
    hotel.Bake();
    hotel.Unlock(0);
    hotel.Unlock(1);
    for (auto& parts : hotel.roomParts) {
        parts.cleaner->staffCleaningUpTime = hotel.staffCleaningTime;  // 3 s
        // One stop per phase, so that each phase takes its third of the time.
        parts.cleaner->sprayingSessionList.resize(1);
        parts.cleaner->sweepingSessionList.resize(1);
        parts.cleaner->foldingSessionList.resize(1);
        parts.cleaner->PlayMessyAnimation(Lodgecraft::GuestGroupType::Couple);
    }
    ASSERT_FALSE(hotel.Room(0).IsClean());
    ASSERT_FALSE(hotel.Room(1).IsClean());
    // Someone else is cleaning the first room (in map order) for the next three seconds.
    GameObject& other = hotel.scene().CreateGameObject("OtherCleaner");
    hotel.roomParts[0].cleaner->CleanRoom(other);
    ASSERT_TRUE(hotel.Room(0).CleanerIsWorking());

    StaffController& member = hotel.Hire();
    int frame = 0;
    for (; frame < 60 * 10 && hotel.Room(0).CleanerIsWorking(); ++frame) {
        ASSERT_TRUE(member.IsSameState(member.patrolState)) << "frame " << frame;
        ASSERT_FALSE(hotel.roomParts[1].cleaner->isCleaning) << "frame " << frame;
        hotel.world->Step();
    }
    ASSERT_TRUE(hotel.Room(0).IsClean());
    EXPECT_GT(frame, 60 * 2);
    // The first room is clean; the second is next, on the very frame.
    EXPECT_TRUE(member.IsSameState(member.findMessyRoomState));
    EXPECT_EQ(member.targetRoomController.Get(), &hotel.Room(1));

    const int started = hotel.world->StepUntil([&] { return hotel.roomParts[1].cleaner->isCleaning; }, 60 * 15);
    ASSERT_GT(started, 0);
    EXPECT_EQ(hotel.roomParts[1].cleaner->Cleaner(), &member.gameObject());
    EXPECT_FALSE(member.gameObject().ActiveSelf());  // hidden while its doubles clean
    EXPECT_LT(Horizontal(member.transform().Position(), hotel.Room(1).GetEntryPoint()->transform().Position()),
              member.enterRoomReachThreshold + 0.05f);
    // Shown again where it stood once the room is clean, and back on the circuit.
    const int cleaned = hotel.world->StepUntil([&] { return hotel.Room(1).IsClean(); }, 60 * 10);
    ASSERT_GT(cleaned, 60 * 2);
    EXPECT_TRUE(member.gameObject().ActiveSelf());
    hotel.world->Step();
    EXPECT_TRUE(member.IsSameState(member.patrolState));
}

TEST(Staff, FetchingComesBeforeDeliveringAndDeliveringBeforeCleaning) {
    StaffHotel hotel(2, 3);
    hotel.staffCapability->Set(2);
    hotel.Bake();
    hotel.Unlock(0);
    hotel.Unlock(1);
    hotel.roomParts[1].cleaner->PlayMessyAnimation(Lodgecraft::GuestGroupType::Couple);
    GuestGroupController& a = hotel.Group(0, "A");
    hotel.world->Step();
    StaffController& member = hotel.Hire();
    EXPECT_TRUE(member.IsSameState(member.findGuestState));  // a group waits: fetch it first

    hotel.world->StepUntil([&] { return !member.followingLineController->IsEmpty(); }, 60 * 10);
    ASSERT_EQ(member.followingLineController->GetFirstGuestGroup(), &a);
    EXPECT_TRUE(member.IsSameState(member.findAvailableRoomState));  // then deliver, though a room is messy
    EXPECT_EQ(member.targetRoomController.Get(), &hotel.Room(0));

    hotel.world->StepUntil([&] { return member.followingLineController->IsEmpty(); }, 60 * 15);
    EXPECT_TRUE(member.IsSameState(member.findMessyRoomState));  // and clean last
    EXPECT_EQ(member.Agent()->Speed(), member.normalSpeed);       // no longer leading
    EXPECT_EQ(member.targetRoomController.Get(), &hotel.Room(1));
}

TEST(Staff, ARoomTakenByAnotherLeaderSendsTheMemberToChooseAgain) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    hotel.Unlock(0);
    GuestGroupController& a = hotel.Group(0, "A");
    GuestGroupController& b = hotel.Group(1, "B");
    hotel.world->Step();
    StaffController& member = hotel.Hire();
    hotel.world->StepUntil([&] { return member.IsSameState(member.findAvailableRoomState); }, 60 * 10);
    ASSERT_EQ(member.followingLineController->GetFirstGuestGroup(), &a);

    // Someone else brings B into the only room first.
    b.JoinList(hotel.Room(0));
    ASSERT_FALSE(hotel.Room(0).IsAvailable());
    hotel.world->Step();
    EXPECT_FALSE(member.IsSameState(member.findAvailableRoomState));
    EXPECT_TRUE(member.IsSameState(member.patrolState));
    EXPECT_EQ(member.followingLineController->GetFirstGuestGroup(), &a);  // still led, nowhere to go
    EXPECT_EQ(member.Agent()->Speed(), 3.0f);
}

TEST(Staff, TheBlendValueIsZeroWhenStillTheSpeedWhenAloneAndTwoWhileLeading) {
    StaffHotel hotel;
    hotel.Bake();
    StaffController& member = hotel.Hire();
    Engine::Animator& animator = *member.animator();
    member.SetMoveDirection(glm::vec3(0.1f, 0, 0));
    EXPECT_EQ(animator.GetFloat("MovingBlendKey"), 0.0f);
    member.SetMoveDirection(glm::vec3(0.3f, 0, 0.4f));
    EXPECT_FLOAT_EQ(animator.GetFloat("MovingBlendKey"), 0.5f);
    GuestGroupController& a = hotel.Group(0, "A");
    a.JoinList(*member.followingLineController);
    member.SetMoveDirection(glm::vec3(0.3f, 0, 0.4f));
    EXPECT_EQ(animator.GetFloat("MovingBlendKey"), 2.0f);
    member.SetMoveDirection(glm::vec3(0.05f, 0, 0));
    EXPECT_EQ(animator.GetFloat("MovingBlendKey"), 0.0f);
}

TEST(Staff, HiredStaffComeBackOnePerSecondAfterARestart) {
    StaffHotel hotel;
    hotel.hired[0]->Set(true);
    hotel.hired[2]->Set(true);
    hotel.Bake();
    std::vector<int> counts;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        hotel.world->Step();
        counts.push_back(static_cast<int>(hotel.Staff().size()));
    }
    EXPECT_EQ(counts[0], 1);   // the first at start
    EXPECT_EQ(counts[58], 1);  // just before a second has passed
    EXPECT_EQ(counts[61], 2);  // the second one second later
    EXPECT_EQ(counts.back(), 2);
    for (StaffController* member : hotel.Staff()) {
        EXPECT_EQ(member->transform().Parent(), &hotel.staff->transform());
    }
    EXPECT_EQ(Lodgecraft::StaffManager::Instance(), hotel.staff);
    ASSERT_EQ(hotel.staff->patrolWayPoints.size(), 3u);
    EXPECT_EQ(hotel.staff->patrolWayPoints[1]->Name(), "WayPoint1");  // depth first
    EXPECT_EQ(hotel.staff->patrolWayPoints[2]->Name(), "WayPoint2");
}

TEST(Staff, TheFirstStaffManagerStaysTheInstanceUntilItIsGone) {
    StaffHotel hotel;
    GameObject& other = hotel.scene().CreateGameObject("OtherManager");
    auto& second = other.AddComponent<Lodgecraft::StaffManager>();
    EXPECT_EQ(Lodgecraft::StaffManager::Instance(), hotel.staff);
    hotel.scene().DestroyImmediate(&hotel.staff->gameObject());
    EXPECT_EQ(Lodgecraft::StaffManager::Instance(), nullptr);
    (void)second;
}

// ---- a fetch that cannot end, and the claim's lifetime ----

TEST(Staff, AMemberThatGetsNoCloserGivesItsGroupUpLeavesItToOthersForAWhileThenTriesAgain) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    GuestGroupController& a = hotel.Group(0, "A");
    hotel.world->Step();
    // A member that cannot walk at all.
    StaffController& stuck = hotel.Hire(false);
    stuck.patrolSpeed = 0;
    stuck.normalSpeed = 0;
    stuck.Agent()->SetSpeed(0);
    hotel.world->Step();
    ASSERT_EQ(stuck.TargetGuestGroup(), &a);
    ASSERT_TRUE(a.staffHasMarkToLead);

    const int gaveUp = hotel.world->StepUntil([&] { return stuck.TargetGuestGroup() == nullptr; }, 60 * 10);
    ASSERT_GT(gaveUp, 0);
    EXPECT_NEAR(gaveUp / 60.0, stuck.giveUpSeconds, 0.5);
    EXPECT_FALSE(a.staffHasMarkToLead);
    EXPECT_FALSE(stuck.IsSameState(stuck.findGuestState));
    EXPECT_EQ(hotel.desk->GetWaitingGuestGroup(), &a);  // free for the player or other staff
    // Not chosen again by the same member at once...
    for (int frame = 0; frame < 60 * 4; ++frame) {
        hotel.world->Step();
        ASSERT_NE(stuck.TargetGuestGroup(), &a) << "frame " << frame;
    }
    // ...but once the others have had their chance.
    EXPECT_GT(hotel.world->StepUntil([&] { return stuck.TargetGuestGroup() == &a; }, 60 * 3), 0);

    // A member that can walk takes it while the first is leaving it alone.
    hotel.world->StepUntil([&] { return stuck.TargetGuestGroup() == nullptr; }, 60 * 10);
    StaffController& other = hotel.Hire();
    ASSERT_EQ(other.TargetGuestGroup(), &a);
    EXPECT_GT(hotel.world->StepUntil([&] { return other.followingLineController->GetFirstGuestGroup() == &a; }, 60 * 10), 0);
}

TEST(Staff, AFetchCircleTakesNoOtherGroupOnceItsFetchHasEnded) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    Lodgecraft::FollowingLineController* playerLine = &hotel.PlayerLine();
    // C at the front, 8 m from A behind it, and kept from the member by a mark for now.
    hotel.desk->waitingSlots[0]->transform().SetPosition(glm::vec3(8, 0, 8));
    GuestGroupController& c = hotel.Group(0, "C");
    GuestGroupController& a = hotel.Group(1, "A");
    hotel.world->Step();
    c.staffHasMarkToLead = true;
    StaffController& member = hotel.Hire();
    ASSERT_EQ(member.TargetGuestGroup(), &a);
    // At A, its circle filling (0.5 s).
    ASSERT_GT(hotel.world->StepUntil([&] { return !member.IsMoving(); }, 60 * 10), 0);
    hotel.world->Step(5);
    ASSERT_TRUE(member.IsSameState(member.findGuestState));
    ASSERT_TRUE(member.followingLineController->IsEmpty());
    // The player takes A and C is free: the member goes for C, and the circle it started at A
    // takes nothing.
    a.JoinList(*playerLine);
    c.staffHasMarkToLead = false;
    hotel.world->Step();
    ASSERT_EQ(member.TargetGuestGroup(), &c);
    for (int frame = 0; frame < 60; ++frame) {
        hotel.world->Step();
        if (member.followingLineController->GetFirstGuestGroup() == &c) {
            ASSERT_LT(Horizontal(member.transform().Position(), c.transform().Position()), 2.0f) << "taken from afar, frame " << frame;
        }
    }
}

TEST(Staff, AMarkLastsNoLongerThanTheFetchThatMadeIt) {
    StaffHotel hotel(1, 3);
    hotel.Bake();
    GuestGroupController& a = hotel.Group(0, "A");
    GuestGroupController& b = hotel.Group(1, "B");
    hotel.world->Step();
    StaffController& member = hotel.Hire();
    ASSERT_EQ(member.TargetGuestGroup(), &a);

    // Another target in its place: the old mark goes.
    member.SetTargetGuestGroup(&b);
    EXPECT_FALSE(a.staffHasMarkToLead);
    EXPECT_TRUE(b.staffHasMarkToLead);
    EXPECT_EQ(hotel.desk->GetWaitingGuestGroup(), &a);

    // Sent to another state: the mark goes with the fetch.
    member.StartState(member.patrolState);
    EXPECT_FALSE(b.staffHasMarkToLead);
    EXPECT_EQ(member.TargetGuestGroup(), nullptr);

    // A mark left behind by a fetch that has ended (as a fault would leave it) hides the group no
    // longer: the desk drops it. A mark nobody owns is honoured.
    member.StartState(member.patrolState);
    b.staffHasMarkToLead = true;
    b.staffMarkOwned = true;
    b.staffMarkOwner = &member;
    a.staffHasMarkToLead = true;  // set by hand, no owner
    EXPECT_EQ(hotel.desk->GetWaitingGuestGroup(), &b);
    EXPECT_FALSE(b.staffHasMarkToLead);
    EXPECT_TRUE(a.staffHasMarkToLead);
}
