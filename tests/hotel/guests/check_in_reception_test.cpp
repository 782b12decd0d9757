// The check-in queue: groups take the first free position, the queue closes up behind a group that
// leaves (restarting only groups more than 0.3 from their new place), and staff are offered the first
// unmarked group that waits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;

namespace {

// A desk and groups instantiated at chosen places; they join the queue when they start.
struct Queue {
    explicit Queue(int positions, glm::vec3 front = {0, 0, 6}, glm::vec3 step = {0, 0, 1.5f}) {
        Scene& s = *world.scene;
        {
            auto build = s.Build();
            desk = &AddDesk(s, positions, front, step);
            line = &s.CreateGameObject("Line").AddComponent<HoldingList>();
        }
        world.Bake();
    }

    GuestGroupController& Add(const std::string& name, glm::vec3 at, bool walking = true) {
        GameObject& go = world.scene->Instantiate(GroupTemplate({name, GuestGroupType::Couple, {GuestType::Male1}, false, walking}),
                                                  at, glm::quat(1, 0, 0, 0));
        auto* group = go.GetComponent<GuestGroupController>();
        groups.push_back(group);
        // Counts entries into the walk to a queue place, restarts included.
        group->moveToWaitingPointState.SubscribeStateStarted([this, group](Quillon::StateMachine::State&) { ++walks[group]; });
        return *group;
    }

    bool AllWaiting() const {
        for (GuestGroupController* g : groups) {
            if (!g->IsSameState(g->waitingInLineState)) return false;
        }
        return true;
    }

    GuestGroupController* At(int i) const { return desk->waitingGuests[static_cast<std::size_t>(i)].Get(); }
    glm::vec3 Place(int i) const { return desk->waitingSlots[static_cast<std::size_t>(i)]->transform().Position(); }

    Engine::MemoryStore store;
    World world{store};
    CheckInReception* desk = nullptr;
    HoldingList* line = nullptr;
    std::vector<GuestGroupController*> groups;
    std::map<GuestGroupController*, int> walks;
};

}  // namespace

TEST(CheckInReception, GroupsWalkToTheFirstFreePlacesAndWaitThereWithTheirPickUpSpotShown) {
    Queue q(3);
    GuestGroupController& a = q.Add("A", {-3, 0, 0});
    GuestGroupController& b = q.Add("B", {3, 0, 0});
    EXPECT_FALSE(a.guestTriggerSlot->gameObject().ActiveSelf());  // not pickable before it queues
    q.world.Step();
    EXPECT_EQ(q.At(0), &a);
    EXPECT_EQ(q.At(1), &b);
    EXPECT_EQ(q.At(2), nullptr);
    EXPECT_TRUE(a.IsSameState(a.moveToWaitingPointState));
    EXPECT_FALSE(a.guestTriggerSlot->gameObject().ActiveSelf());  // not pickable while walking

    ASSERT_GT(q.world.StepUntil([&] { return q.AllWaiting(); }, 600), 0);
    EXPECT_LT(Horizontal(a.transform().Position(), q.Place(0)), 0.4f);
    EXPECT_LT(Horizontal(b.transform().Position(), q.Place(1)), 0.4f);
    EXPECT_TRUE(a.guestTriggerSlot->gameObject().ActiveSelf());
    EXPECT_TRUE(b.guestTriggerSlot->gameObject().ActiveSelf());
    // Waiting groups turn to the desk's facing, 10 degrees a frame at most.
    q.world.Step(30);
    EXPECT_GT(std::abs(glm::dot(a.transform().Rotation(), q.desk->direction->transform().Rotation())), 0.9999f);
}

TEST(CheckInReception, GroupsBehindALeavingGroupMoveUpOnePlaceAndWaitAgain) {
    Queue q(3);
    GuestGroupController& a = q.Add("A", {-2, 0, 4});
    GuestGroupController& b = q.Add("B", {0, 0, 3});
    GuestGroupController& c = q.Add("C", {2, 0, 4});
    ASSERT_GT(q.world.StepUntil([&] { return q.AllWaiting(); }, 600), 0);
    const glm::vec3 aTarget = a.Target()->transform().Position();
    const int aWalks = q.walks[&a];

    b.JoinList(*q.line);
    EXPECT_EQ(q.At(0), &a);
    EXPECT_EQ(q.At(1), &c);
    EXPECT_EQ(q.At(2), nullptr);
    EXPECT_LT(Horizontal(c.Target()->transform().Position(), q.Place(1)), 1e-5f);
    EXPECT_TRUE(c.IsSameState(c.moveToWaitingPointState));
    EXPECT_FALSE(c.guestTriggerSlot->gameObject().ActiveSelf());

    ASSERT_GT(q.world.StepUntil([&] { return c.IsSameState(c.waitingInLineState); }, 600), 0);
    EXPECT_LT(Horizontal(c.transform().Position(), q.Place(1)), 0.4f);
    EXPECT_TRUE(c.guestTriggerSlot->gameObject().ActiveSelf());
    // A was never sent anywhere.
    EXPECT_EQ(q.walks[&a], aWalks);
    EXPECT_TRUE(a.IsSameState(a.waitingInLineState));
    EXPECT_EQ(a.Target()->transform().Position(), aTarget);
}

TEST(CheckInReception, FrontGroupLeavingRestartsTheWalkOfAGroupStillOnItsWay) {
    Queue q(2);
    GuestGroupController& a = q.Add("A", {0, 0, 5});
    GuestGroupController& b = q.Add("B", {12, 0, -12});
    ASSERT_GT(q.world.StepUntil([&] { return a.IsSameState(a.waitingInLineState); }, 600), 0);
    ASSERT_TRUE(b.IsSameState(b.moveToWaitingPointState));
    const int bWalks = q.walks[&b];

    a.JoinList(*q.line);
    EXPECT_EQ(q.At(0), &b);
    EXPECT_LT(Horizontal(b.Target()->transform().Position(), q.Place(0)), 1e-5f);
    EXPECT_EQ(q.walks[&b], bWalks + 1);
    ASSERT_GT(q.world.StepUntil([&] { return b.IsSameState(b.waitingInLineState); }, 900), 0);
    EXPECT_LT(Horizontal(b.transform().Position(), q.Place(0)), 0.4f);
}

TEST(CheckInReception, OnlyGroupsMoreThanThreeTenthsFromTheirNewPlaceAreRestarted) {
    struct Case {
        float spacing;
        bool restarted;
    };
    for (const Case c : {Case{0.2f, false}, Case{0.3f, false}, Case{0.31f, true}}) {
        SCOPED_TRACE(testing::Message() << "places " << c.spacing << " apart");
        // Groups without agents standing on their places: their moves end at once.
        Queue q(2, {0, 0, 0}, {c.spacing, 0, 0});
        GuestGroupController& a = q.Add("A", q.Place(0), false);
        GuestGroupController& b = q.Add("B", q.Place(1), false);
        q.world.Step();
        ASSERT_TRUE(q.AllWaiting());
        const int bWalks = q.walks[&b];

        a.JoinList(*q.line);
        EXPECT_EQ(q.At(0), &b);
        EXPECT_EQ(q.walks[&b], bWalks + (c.restarted ? 1 : 0));
        EXPECT_LT(Horizontal(b.Target()->transform().Position(), q.Place(c.restarted ? 0 : 1)), 1e-5f);
        // A move that ends at once still leaves the group waiting, pickable.
        EXPECT_TRUE(b.IsSameState(b.waitingInLineState));
        EXPECT_TRUE(b.guestTriggerSlot->gameObject().ActiveSelf());
    }
}

TEST(CheckInReception, StaffAreOfferedTheFirstUnmarkedGroupThatWaits) {
    Queue q(3);
    GuestGroupController& a = q.Add("A", {-1, 0, 4});
    GuestGroupController& b = q.Add("B", {1, 0, 4});
    q.world.Step();
    EXPECT_EQ(q.desk->GetWaitingGuestGroup(), nullptr);  // both still walking

    ASSERT_GT(q.world.StepUntil([&] { return q.AllWaiting(); }, 600), 0);
    EXPECT_EQ(q.desk->GetWaitingGuestGroup(), &a);
    a.staffHasMarkToLead = true;
    EXPECT_EQ(q.desk->GetWaitingGuestGroup(), &b);
    b.staffHasMarkToLead = true;
    EXPECT_EQ(q.desk->GetWaitingGuestGroup(), nullptr);

    // Leaving the queue clears a staff member's mark.
    a.JoinList(*q.line);
    EXPECT_FALSE(a.staffHasMarkToLead);
    // So does joining it.
    a.staffHasMarkToLead = true;
    a.JoinList(*q.desk);
    EXPECT_FALSE(a.staffHasMarkToLead);
    EXPECT_EQ(q.At(1), &a);
}

TEST(CheckInReception, AFullQueueTurnsAwayAnotherGroup) {
    Queue q(1);
    GuestGroupController& a = q.Add("A", {0, 0, 4}, false);
    q.world.Step();
    GuestGroupController& b = q.Add("B", {2, 0, 4}, false);
    q.world.Step();
    EXPECT_EQ(q.At(0), &a);
    EXPECT_EQ(q.desk->OccupiedCount(), 1);
    EXPECT_EQ(q.desk->waitingGuests.size(), 1u);
    (void)b;
    // Removing a group that is not in the queue still leaves the queue closed up.
    b.JoinList(*q.line);
    EXPECT_EQ(q.At(0), &a);
}

TEST(CheckInReception, AWalkingLeaderWaitsOnlyOnItsPlaceAndWalksBackWhenShovedOff) {
    Queue q(2);
    GuestGroupController& a = q.Add("A", {-3, 0, 0});
    ASSERT_GT(q.world.StepUntil([&] { return a.IsSameState(a.waitingInLineState); }, 600), 0);
    // Reached, not nearly reached (the usual 0.4 would leave it short of its place).
    EXPECT_LT(Horizontal(a.transform().Position(), q.Place(0)), 0.1f);

    // Long settled, then shoved half a metre aside while it waits: it walks back and goes on
    // waiting.
    q.world.Step(120);
    ASSERT_FALSE(a.Agent()->HasPath());  // arrived: nothing of the walk there is left
    ASSERT_TRUE(a.Agent()->Warp(q.Place(0) + glm::vec3(0.5f, 0, 0)));
    ASSERT_GT(Horizontal(a.transform().Position(), q.Place(0)), 0.45f);
    q.world.Step();
    EXPECT_TRUE(a.IsSameState(a.waitingInLineState));
    ASSERT_GT(q.world.StepUntil([&] { return Horizontal(a.transform().Position(), q.Place(0)) < 0.15f; }, 300), 0);
    EXPECT_TRUE(a.IsSameState(a.waitingInLineState));
    EXPECT_TRUE(a.guestTriggerSlot->gameObject().ActiveSelf());
}
