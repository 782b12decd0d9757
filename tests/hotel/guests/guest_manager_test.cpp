// Spawning guest groups against the queue and the available rooms, the first-guest rule, and the
// exit that removes arriving groups.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;

namespace {

const glm::vec3 kExit{12, 0, 0};
const glm::vec3 kSpawn{-12, 0, 0};
const glm::vec3 kFirstSpawn{-8, 0, 4};

// A lobby: the desk, the guest manager at the exit, and the four group templates. The available
// room counts are set by hand here (no room manager).
struct Lobby {
    // Only the normal room count is set, so the total of available rooms equals availableRooms.
    // The VIP chance defaults to 0, which keeps VIP groups out unless a test asks for them.
    explicit Lobby(int positions, int availableRooms, bool firstRoomPassed = false, float vipFrequency = 0) {
        configs->vipFrequency = vipFrequency;
        values.firstRoom->Set(firstRoomPassed);
        values.normalAvailable->Set(availableRooms);
        Scene& s = *world.scene;
        {
            auto build = s.Build();
            desk = &AddDesk(s, positions);
            GameObject& go = s.CreateGameObject("GuestManager");
            go.transform().SetPosition(kExit);
            manager = &go.AddComponent<GuestManager>();
            manager->gameConfigs = configs;
            manager->guestSpawningPoint = &s.CreateGameObject("SpawnPoint");
            manager->guestSpawningPoint->transform().SetPosition(kSpawn);
            manager->firstGuestSpawningPoint = &s.CreateGameObject("FirstSpawnPoint");
            manager->firstGuestSpawningPoint->transform().SetPosition(kFirstSpawn);
            manager->normalRoomAvailableAmount = values.normalAvailable;
            manager->familyRoomAvailableAmount = values.familyAvailable;
            manager->partyRoomAvailableAmount = values.partyAvailable;
            manager->firstRoomPref = values.firstRoom;
            manager->coupleGroupTemplate = GroupTemplate({"Couple", GuestGroupType::Couple});
            manager->familyGroupTemplate = GroupTemplate(
                {"Family", GuestGroupType::Family, {GuestType::Male1, GuestType::Female1, GuestType::Kid1, GuestType::Kid2}});
            manager->partyGroupTemplate = GroupTemplate({"Party", GuestGroupType::Party, PartyRoles()});
            // The VIP template has the same group type as the couple, so tests tell the two apart
            // by object name.
            manager->vipGroupTemplate = GroupTemplate({"VIP", GuestGroupType::Couple, {GuestType::Male1, GuestType::Female1}, true});
            // A place to move groups to: joining it takes a group out of the desk's queue without
            // destroying it.
            holding = &s.CreateGameObject("Line").AddComponent<HoldingList>();
        }
        world.Bake();
    }

    // Counts groups anywhere in the scene, including those that have left the queue, unlike the
    // desk's OccupiedCount.
    std::vector<GuestGroupController*> Groups() const { return world.scene->FindObjectsOfType<GuestGroupController>(); }

    // Declared first because values and world are built on it; members are destroyed in reverse
    // order, so the store outlives both.
    Engine::MemoryStore store;
    Values values{store};
    std::shared_ptr<GameConfigs> configs = Configs();
    World world{store};
    CheckInReception* desk = nullptr;
    GuestManager* manager = nullptr;
    HoldingList* holding = nullptr;
};

}  // namespace

TEST(GuestManager, QueueNeverHoldsMoreGroupsThanPositionsOrAvailableRooms) {
    struct Case {
        int positions, rooms, expected;
    };
    // The expected count is the smaller of positions and rooms: 3 positions with 2 rooms give 2,
    // and 2 positions with 9 rooms also give 2.
    for (const Case c : {Case{3, 2, 2}, Case{5, 4, 4}, Case{5, 5, 5}, Case{3, 0, 0}, Case{2, 9, 2}}) {
        SCOPED_TRACE(testing::Message() << c.positions << " positions, " << c.rooms << " rooms");
        Lobby lobby(c.positions, c.rooms);
        int most = 0;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            lobby.world.Step();
            // The peak is kept over all frames, since a queue that overfilled for a moment and
            // shrank again would pass a check of the final count alone.
            most = std::max(most, lobby.desk->OccupiedCount());
        }
        EXPECT_EQ(most, c.expected);
        EXPECT_EQ(lobby.desk->OccupiedCount(), c.expected);
        // As many groups in the scene as in the queue means that none was spawned only to be
        // turned away at a full desk.
        EXPECT_EQ(static_cast<int>(lobby.Groups().size()), c.expected);
        EXPECT_EQ(lobby.manager->totalRoom, c.rooms);
    }
}

TEST(GuestManager, PickingUpAGroupLetsTheNextAttemptSpawn) {
    Lobby lobby(3, 2);
    lobby.world.StepFor(2.0);
    ASSERT_EQ(lobby.Groups().size(), 2u);
    GuestGroupController* first = lobby.desk->waitingGuests[0].Get();
    ASSERT_NE(first, nullptr);
    // The room counts are set by hand, so leaving the queue does not use up a room: 1 queued group
    // against 2 rooms leaves space for one more.
    first->JoinList(*lobby.holding);
    EXPECT_EQ(lobby.desk->OccupiedCount(), 1);

    // The next attempt is at most one spawning delay away.
    lobby.world.StepFor(lobby.configs->groupSpawningDelay + 0.05);
    // The group that was picked up still exists, so the scene holds three while the desk holds
    // two.
    EXPECT_EQ(lobby.Groups().size(), 3u);
    EXPECT_EQ(lobby.desk->OccupiedCount(), 2);
    // With two queued against two rooms the limit is reached again, and further attempts must add
    // nothing.
    lobby.world.StepFor(2.0);
    EXPECT_EQ(lobby.Groups().size(), 3u);
}

TEST(GuestManager, NothingSpawnsWithoutAnAvailableRoomAndEveryAttemptPushesTheNextOne) {
    Lobby lobby(5, 0);
    lobby.world.Step();
    const float delay = lobby.configs->groupSpawningDelay;
    const float firstAttempt = lobby.world.scene->GetTime().GameTime();
    // Despite its name, lastSpawnedTime holds the moment of the next attempt: an attempt at time t
    // sets it to t plus the delay, even when no group comes of it.
    EXPECT_FLOAT_EQ(lobby.manager->lastSpawnedTime, firstAttempt + delay);
    lobby.world.StepFor(30.0);
    EXPECT_TRUE(lobby.Groups().empty());
    // Attempts kept coming one delay apart: the next one is never more than a delay ahead.
    const float now = lobby.world.scene->GetTime().GameTime();
    // Had the fruitless attempts stopped moving it, the value would still be one delay after the
    // first frame and so lie behind the current time.
    EXPECT_GT(lobby.manager->lastSpawnedTime, now);
    EXPECT_LE(lobby.manager->lastSpawnedTime, now + delay);
}

TEST(GuestManager, FreshGameStartsWithACoupleAtTheFirstGuestPointWhateverTheVipChance) {
    // A VIP chance of 100 makes each ordinary draw a VIP, so a couple can come only from the
    // first-guest rule.
    Lobby lobby(3, 3, /*firstRoomPassed=*/false, /*vipFrequency=*/100);
    std::vector<std::string> names;
    std::vector<glm::vec3> spawnedAt;
    std::set<GuestGroupController*> seen;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        lobby.world.Step();
        for (GuestGroupController* g : lobby.Groups()) {
            // Records a group only in the frame it first appears, while it still stands at its
            // spawn point. No group is destroyed in this test, so a pointer cannot come back for a
            // different group.
            if (!seen.insert(g).second) continue;
            names.push_back(g->gameObject().Name());
            spawnedAt.push_back(g->transform().Position());
        }
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Couple");
    EXPECT_LT(Horizontal(spawnedAt[0], kFirstSpawn), 0.05f);
    // The rule covers one group only; from the second on, the draw and the ordinary spawn point
    // apply.
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_EQ(names[i], "VIP");
        EXPECT_LT(Horizontal(spawnedAt[i], kSpawn), 0.05f);
    }
    EXPECT_FALSE(lobby.manager->isFirstGuest);
    // Clones are children of the manager.
    for (GuestGroupController* g : lobby.Groups()) EXPECT_EQ(g->transform().Parent(), &lobby.manager->transform());
}

TEST(GuestManager, AfterTheFirstRoomTheDrawDecidesFromTheFirstGroupOn) {
    Lobby vip(2, 2, /*firstRoomPassed=*/true, /*vipFrequency=*/100);
    // One step is enough, because the first attempt falls in the first frame.
    vip.world.Step();
    ASSERT_EQ(vip.Groups().size(), 1u);
    EXPECT_EQ(vip.Groups()[0]->gameObject().Name(), "VIP");
    EXPECT_LT(Horizontal(vip.Groups()[0]->transform().Position(), kSpawn), 0.05f);

    // With no VIP chance the ordinary templates are drawn; over many groups all three come.
    Lobby ordinary(1, 1, /*firstRoomPassed=*/true, /*vipFrequency=*/0);
    std::set<std::string> kinds;
    // One position and one room allow a single group at a time, so each round samples one draw.
    for (int i = 0; i < 40; ++i) {
        ordinary.world.StepFor(0.6);
        ASSERT_EQ(ordinary.Groups().size(), 1u);
        GuestGroupController* g = ordinary.Groups()[0];
        kinds.insert(g->gameObject().Name());
        // Leaving the queue frees the only position for the next round. The group is then
        // destroyed as well, since Groups would otherwise still count it and the size check would
        // fail.
        g->JoinList(*ordinary.holding);
        ordinary.world.scene->Destroy(&g->gameObject());
        ordinary.world.Step();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Couple", "Family", "Party"}));
}

TEST(GuestManager, PartyCountsEveryMemberAndFindsTheFirstOfARole) {
    // No available rooms, so the manager spawns nothing and the only group is the one made here.
    Lobby lobby(1, 0);
    Scene& s = *lobby.world.scene;
    std::vector<GuestType> roles = PartyRoles();
    roles.push_back(GuestType::Male1);  // a second member of the same role comes after the first
    GameObject& go = s.Instantiate(GroupTemplate({"Party", GuestGroupType::Party, roles, false, false}));
    auto* party = go.GetComponent<GuestGroupController>();
    // Seven roles from PartyRoles and the extra Male1 make eight; a repeated role is counted
    // again.
    EXPECT_EQ(party->GetPeopleAmount(), 8);
    const GuestGroupController::GuestInfo* male = party->GetGuestInfoByType(GuestType::Male1);
    ASSERT_NE(male, nullptr);
    // The lookup returns the earliest match, entry 0, and not the Male1 added at the end. A role
    // that no member has gives null.
    EXPECT_EQ(male->guestController.Get(), party->guestInfos[0].guestController.Get());
    EXPECT_EQ(party->GetGuestInfoByType(GuestType::Kid1), nullptr);
    // Every member knows its group from the group's creation on.
    for (auto& info : party->guestInfos) EXPECT_EQ(info.guestController->guestGroupController.Get(), party);
}

TEST(GuestManager, ExitRemovesAGroupWithinHalfAUnitHorizontallyWhateverItsHeight) {
    Lobby lobby(1, 0);
    Scene& s = *lobby.world.scene;
    // Starts 0.6 to the side of the exit and 3 above it, just outside the removal distance. The
    // last template argument is false, so the group has no agent and moves only when the test
    // places it.
    GameObject& go = s.Instantiate(GroupTemplate({"Leaving", GuestGroupType::Couple, {GuestType::Male1}, false, false}),
                                   kExit + glm::vec3(0.6f, 3, 0), glm::quat(1, 0, 0, 0), &lobby.manager->transform());
    auto* group = go.GetComponent<GuestGroupController>();
    lobby.world.Step();  // starts: joins the desk
    // The guests hang under an object separate from the group's own, so destroying the group
    // object alone would leave them behind. The Ref lets the test see that they are gone, where a
    // raw pointer would dangle.
    Engine::Ref<GameObject> guests = &group->guestInfos[0].guestController->transform().Parent()->gameObject();
    ASSERT_NE(guests.Get(), &go);  // the guests walk on their own

    // Joining the manager's list takes the group out of the desk's queue and points its target at
    // the exit; the walk itself is started separately below.
    group->JoinList(*lobby.manager);
    EXPECT_EQ(lobby.desk->OccupiedCount(), 0);
    EXPECT_LT(Horizontal(group->Target()->transform().Position(), kExit), 1e-5f);
    group->StartState(group->moveToWaitingPointState);
    Engine::Ref<GuestGroupController> ref = group;
    lobby.world.Step(10);
    ASSERT_TRUE(ref);  // 0.6 away: still walking
    EXPECT_EQ(lobby.manager->guestGroupControllers.size(), 1u);

    // Now exactly 0.5 away horizontally and 2 below, so the limit is inclusive. The full distance
    // is about 2.06, so a check that counted height would keep the group.
    go.transform().SetPosition(kExit + glm::vec3(0.5f, -2, 0));
    lobby.world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(guests);  // the guests go with their group
    // The manager must also drop the removed group from its own list, not just destroy it.
    EXPECT_TRUE(lobby.manager->guestGroupControllers.empty());
}
