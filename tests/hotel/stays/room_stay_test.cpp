// Room stays through the real scene: the guests walk the navigation mesh, the stay routines run at
// a fixed 60 Hz step, and the charge lands in the room's money pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/hotel/StayHotel.h"

namespace Lodgecraft {
namespace {

using LcTest::CountWrites;
using LcTest::FirstWrite;
using LcTest::StayGroup;
using LcTest::StayHotel;
using LcTest::StayRoom;
using LcTest::Triggers;

// One simulation step in seconds. The timing checks allow a few of these, since a wait can only
// end on a whole step and so may overrun by up to one.
constexpr double kFrame = StayHotel::kFrame;

// Height is ignored, so a guest and a spot marker at different heights still count as being in the
// same place.
float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
glm::vec3 Pos(const Engine::Component* c) { return c->transform().Position(); }
glm::vec3 Pos(const Engine::Ref<Engine::GameObject>& go) { return go->transform().Position(); }

// Each test gets its own fixture and so a fresh hotel, with empty piles and no exits recorded. The
// helpers turn the negative result of a timed-out wait into -1.0, which the callers catch with a
// check against 0.
struct RoomStay : ::testing::Test {
    StayHotel hotel;

    // Steps until both guests stand at their spots; the game time then, or -1.
    double StepUntilAtSpots(const GuestController* a, const Engine::Ref<Engine::GameObject>& spotA,
                            const GuestController* b, const Engine::Ref<Engine::GameObject>& spotB) {
        // Arrival needs both signs: the flag tells that a guest's walk has ended, and the distance
        // ties that to this spot and not to some other target.
        const int frames = hotel.StepUntil([&] {
            return a->reachTargetPosition && b->reachTargetPosition && Horizontal(Pos(a), Pos(spotA)) < 0.4f &&
                   Horizontal(Pos(b), Pos(spotB)) < 0.4f;
        });
        return frames < 0 ? -1.0 : hotel.Now();
    }
    // Payment is seen as the pile rising above zero, so this only works on an empty pile and for a
    // charge that isn't 0. Used on a room that was already paid, it would not detect a second
    // payment.
    double StepUntilPaid(StayRoom& r) {
        return hotel.StepUntil([&] { return r.pile->TotalValue() > 0; }) < 0 ? -1.0 : hotel.Now();
    }
    // Nothing here clears the exits, so this finds a room's first departure only.
    double StepUntilLeft(StayRoom& r) {
        return hotel.StepUntil([&] { return !r.exits.empty(); }) < 0 ? -1.0 : hotel.Now();
    }
};

TEST_F(RoomStay, TheRoomChargeIsTheHeadCountTimesThePerGuestPriceOfTheRoomType) {
    // One row of the price table: who stays, in which type of room, and the total expected for the
    // whole group.
    struct Case {
        GuestGroupType group;
        RoomType room;
        bool vip;
        int charge;
    };
    // Charges are written as heads times price, so a VIP family expects 4 * 30 = 120. The last row
    // uses a room type that has no price and must cost 0.
    const Case cases[] = {
        {GuestGroupType::Couple, RoomType::Normal, false, 2 * 10},
        {GuestGroupType::Couple, RoomType::Normal, true, 2 * 25},
        {GuestGroupType::Family, RoomType::Family, false, 4 * 12},
        {GuestGroupType::Family, RoomType::Family, true, 4 * 30},
        {GuestGroupType::Party, RoomType::Party, false, 7 * 15},  // the speaker counts
        {GuestGroupType::Party, RoomType::Party, true, 7 * 40},
        {GuestGroupType::Couple, RoomType::Party, false, 2 * 15},  // the room's type sets the price
        {GuestGroupType::Party, static_cast<RoomType>(7), false, 0},
    };
    // One Normal room serves all the rows, because the price follows the type noted on the group
    // and not the room that is asked.
    StayRoom& r = hotel.MakeRoom("Room", RoomType::Normal, {0, 0, 0});
    hotel.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(LcTest::TypeName(c.group) + std::string(c.vip ? " VIP" : "") + " in room type " +
                     std::to_string(static_cast<int>(c.room)));
        StayGroup g = hotel.MakeGroup(c.group, {0, 0, -6}, c.vip);
        g.group->usingRoomType = c.room;
        EXPECT_EQ(r.stay->GetRoomCharge(*g.group), c.charge);
    }
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -6});
    // Without configs there are no prices to look up, and the charge must come out as 0 instead of
    // crashing.
    r.stay->gameConfigs = nullptr;
    EXPECT_EQ(r.stay->GetRoomCharge(*g.group), 0);
}

TEST_F(RoomStay, ACoupleStaysTheScriptedTimeAtTheBedAndPaysBeforeWalkingBack) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f}, /*vip=*/true);
    GuestController* male = g.Guest(GuestType::Male1);
    GuestController* female = g.Guest(GuestType::Female1);
    // Remembered before the stay starts, because the guests are moved under the blanket while in
    // bed and must return to this parent.
    Engine::Transform* holder = male->transform().Parent();
    hotel.HandOver(g, r);
    EXPECT_EQ(r.enters, 1);
    EXPECT_TRUE(r.light->IsGuestStay());
    EXPECT_FALSE(r.room->IsAvailable());

    // The stay's fixed timing is measured from here, so the length of the walk doesn't enter into
    // it.
    const double arrived = StepUntilAtSpots(male, r.stay->maleDestination, female, r.stay->femaleDestination);
    ASSERT_GT(arrived, 0);

    // In bed: both lie at their points under the bed's blanket while the effect plays.
    ASSERT_GT(hotel.StepUntil([&] { return r.bed->GetTrigger("MakeLove") || CountWrites(r.bed, "MakeLove") > 0; }), 0);
    // One second at 60 steps per second, so the poses are checked well into the time in bed and
    // not at its first moment.
    hotel.Step(60);
    EXPECT_EQ(male->transform().Parent(), r.blanket);
    EXPECT_EQ(female->transform().Parent(), r.blanket);
    // Far tighter than the 0.4 allowed for walking, as the guests must lie exactly on these
    // points.
    EXPECT_LT(glm::distance(Pos(male), Pos(r.stay->maleLayingPoint)), 0.01f);
    EXPECT_LT(glm::distance(Pos(female), Pos(r.stay->femaleLayingPoint)), 0.01f);
    EXPECT_TRUE(r.loveFX->IsPlaying());
    EXPECT_EQ(r.pile->TotalValue(), 0);

    // 0.1 turn + slide + 0.5 + the couple's time + 0.3 + 0.8 + 0.3, to within a frame per step.
    const double paid = StepUntilPaid(r);
    // Stops on the -1 of a timeout, which would otherwise give a meaningless duration below.
    ASSERT_GT(paid, 0);
    // The fixed parts add up to 0.1 + 0.5 + 0.3 + 0.8 + 0.3 = 2.0 s; the slide and the time in bed
    // come on top.
    const double expected = 0.1 + hotel.slideIntoBed->duration + 0.5 + hotel.configs->coupleUsingRoomTime + 0.3 + 0.8 + 0.3;
    // Paying early is never allowed; the 1e-6 only absorbs rounding in the summed times. The upper
    // bound leaves eight steps, about 0.13 s, for the seven waits in the sum, each of which may
    // end up to a step late.
    EXPECT_GE(paid - arrived, expected - 1e-6);
    EXPECT_LE(paid - arrived, expected + 8 * kFrame);
    EXPECT_EQ(r.pile->TotalValue(), 2 * 25);  // a VIP couple pays the VIP price
    // Paid at the bedside, out of bed and back under their own holder.
    EXPECT_LT(Horizontal(Pos(male), Pos(r.stay->maleDestination)), 0.05f);
    EXPECT_LT(Horizontal(Pos(female), Pos(r.stay->femaleDestination)), 0.05f);
    EXPECT_EQ(male->transform().Parent(), holder);
    EXPECT_EQ(female->transform().Parent(), holder);
    EXPECT_FALSE(r.loveFX->IsPlaying());

    // Comparing the whole list fixes both the order and the number of triggers, so a repeated or
    // missing scene fails too.
    EXPECT_EQ(Triggers(r.bed), (std::vector<std::string>{"CloseBlanket", "CoverBlanket", "MakeLove", "AfterUsing", "CloseBlanket"}));
    for (const GuestController* adult : {male, female}) {
        std::vector<std::string> scenes = Triggers(adult->GetComponent<Engine::Animator>());
        // How often this one is written depends on the walking, so it is removed before the exact
        // comparison.
        std::erase(scenes, "Run");  // the walking states' own trigger
        EXPECT_EQ(scenes, (std::vector<std::string>{"SitOnBed", "Seizure", "StandUp"}));
    }

    // The exit notification makes the room messy; the group walks out and is removed.
    ASSERT_GT(StepUntilLeft(r), 0);
    EXPECT_EQ(r.exits, std::vector<std::string>{"Couple"});
    EXPECT_FALSE(r.light->IsGuestStay());
    EXPECT_TRUE(r.cleaning->IsMessy());
    EXPECT_FALSE(r.room->IsClean());
    EXPECT_TRUE(r.room->IsEmpty());
    // An empty room is still not available: it also has to be cleaned first.
    EXPECT_FALSE(r.room->IsAvailable());
    EXPECT_FALSE(r.stay->IsPlaying());
    // The reference to the group turns false once its object is destroyed.
    EXPECT_GT(hotel.StepUntil([&] { return !g.group; }), 0);
    EXPECT_EQ(r.pile->TotalValue(), 2 * 25);  // paid exactly once
}

TEST_F(RoomStay, StaysRunInScaledGameTimeAndStandStillWhileTheGameIsPaused) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r.bed, "MakeLove") > 0; }), 0);
    // Game time at which the trigger was first written, used below as the start of the time in
    // bed.
    const double inBed = FirstWrite(r.bed, "MakeLove");

    hotel.scene.GetTime().SetTimeScale(0.0f);
    hotel.Step(600);  // ten real seconds of pause: nothing moves on
    EXPECT_EQ(CountWrites(r.bed, "AfterUsing"), 0);
    EXPECT_EQ(r.pile->TotalValue(), 0);

    // Each step now advances the game by 2/60 s. The tolerance below is therefore two doubled
    // steps, and a time of 4 s, for example, would take 4 * 60 / 2 = 120 steps.
    hotel.scene.GetTime().SetTimeScale(2.0f);
    const int frames = hotel.StepUntil([&] { return CountWrites(r.bed, "AfterUsing") > 0; });
    // The couple's time in bed is game time: at double speed it takes half the frames.
    EXPECT_NEAR(FirstWrite(r.bed, "AfterUsing") - inBed, hotel.configs->coupleUsingRoomTime, 2 * 2 * kFrame);
    EXPECT_NEAR(frames, hotel.configs->coupleUsingRoomTime * 60 / 2, 2);
}

TEST_F(RoomStay, InAMirroredRoomTheAdultsTakeTheOtherSideOfTheBed) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        // A separate hotel for each pass, so the plain room's guests and triggers can't affect the
        // mirrored one.
        StayHotel local;
        StayRoom& r = local.OpenRoom("Room", RoomType::Normal, {0, 0, 0}, mirrored);
        StayGroup g = local.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
        local.HandOver(g, r);
        ASSERT_GT(local.StepUntil([&] { return CountWrites(r.bed, "MakeLove") > 0; }), 0);
        // The laying points keep their names in a mirrored room; it is the guests who swap, so the
        // male is expected at the female point and the other way round.
        const auto& maleBed = mirrored ? r.stay->femaleLayingPoint : r.stay->maleLayingPoint;
        const auto& femaleBed = mirrored ? r.stay->maleLayingPoint : r.stay->femaleLayingPoint;
        EXPECT_LT(glm::distance(Pos(g.Guest(GuestType::Male1)), Pos(maleBed)), 0.01f);
        EXPECT_LT(glm::distance(Pos(g.Guest(GuestType::Female1)), Pos(femaleBed)), 0.01f);
    }
}

TEST_F(RoomStay, AFamilysChildrenPlayWhileTheParentsRest) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Family, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Family, {0, 0, -3.5f});
    GuestController* male = g.Guest(GuestType::Male1);
    GuestController* female = g.Guest(GuestType::Female1);
    hotel.HandOver(g, r);

    // Each child gets its toy when it arrives, facing the way its spot faces.
    const struct {
        GuestType role;
        Engine::Ref<Engine::GameObject> spot;
    } kids[] = {{GuestType::Kid1, r.stay->boyDestination}, {GuestType::Kid2, r.stay->girlDestination}};
    ASSERT_GT(hotel.StepUntil([&] {
        return CountWrites(g.AnimatorOf(GuestType::Kid1), "PlayToy") > 0 && CountWrites(g.AnimatorOf(GuestType::Kid2), "PlayToy") > 0;
    }), 0);
    for (const auto& kid : kids) {
        const GuestController* k = g.Guest(kid.role);
        EXPECT_LT(Horizontal(Pos(k), Pos(kid.spot)), 0.4f);
        // A quaternion and its negative describe the same rotation, hence the absolute value. A
        // dot product of 0.9999 allows a difference of about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(k->transform().Rotation(), kid.spot->transform().Rotation())), 0.9999f);
    }

    // This gives the true arrival only if the parents aren't both at the bed yet when the children
    // start to play. A later reading would shorten the measured stay and break the lower bound
    // below.
    const double arrived = StepUntilAtSpots(male, r.stay->maleDestination, female, r.stay->femaleDestination);
    ASSERT_GT(arrived, 0);
    // A family's bed never gets the couple's trigger, so the blanket marks the time in bed here.
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r.bed, "CoverBlanket") > 0; }), 0);
    hotel.Step(60);
    EXPECT_TRUE(r.loveFX->IsPlaying());
    const double paid = StepUntilPaid(r);
    const double expected = 0.1 + hotel.slideIntoBed->duration + 0.5 + hotel.configs->familyUsingRoomTime + 0.3 + 0.8 + 0.3;
    EXPECT_GE(paid - arrived, expected - 1e-6);
    EXPECT_LE(paid - arrived, expected + 8 * kFrame);
    EXPECT_EQ(r.pile->TotalValue(), 4 * 12);

    // The effect plays, but a family's bed has none of the couple's scenes.
    EXPECT_EQ(Triggers(r.bed), (std::vector<std::string>{"CloseBlanket", "CoverBlanket", "AfterUsing", "CloseBlanket"}));
    EXPECT_EQ(CountWrites(male->GetComponent<Engine::Animator>(), "Seizure"), 0);

    ASSERT_GT(StepUntilLeft(r), 0);
    EXPECT_EQ(r.exits, std::vector<std::string>{"Family"});
    // Exactly one toy scene for each child over the whole stay, and none for the parents.
    for (const auto& m : g.members) EXPECT_EQ(CountWrites(m.animator, "PlayToy"), m.role == GuestType::Kid1 || m.role == GuestType::Kid2 ? 1 : 0);
}

TEST_F(RoomStay, APartyDancesRoundItsSpeakerAndPaysWhenItsTimeIsUp) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Party, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Party, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    // Taken right after the hand-over, because the party's time includes the walk to the room.
    const double started = hotel.Now();

    ASSERT_GT(hotel.StepUntil([&] { return g.speaker->IsPlaying(); }), 0);
    EXPECT_TRUE(g.speaker->musicFX->IsPlaying());
    EXPECT_TRUE(g.speaker->audioSource->IsPlaying());

    // The time counts from the start of the stay, not from the dancers' arrival.
    const double paid = StepUntilPaid(r);
    EXPECT_GE(paid - started, hotel.configs->partyUsingRoomTime - 1e-6);
    // Two steps are enough here, as a party has a single wait where the couple has a chain of
    // them.
    EXPECT_LE(paid - started, hotel.configs->partyUsingRoomTime + 2 * kFrame);
    EXPECT_EQ(r.pile->TotalValue(), 7 * 15);
    EXPECT_FALSE(g.speaker->IsPlaying());
    EXPECT_FALSE(g.speaker->musicFX->IsEmitting());
    EXPECT_FALSE(g.speaker->audioSource->IsPlaying());

    for (const auto& m : g.members) {
        SCOPED_TRACE(static_cast<int>(m.role));
        EXPECT_EQ(CountWrites(m.animator, "Dance"), 1);
        // The speaker gets the dance trigger like the others but has no blend key, so it must be
        // skipped before the key is read.
        if (m.role == GuestType::Speaker) {
            EXPECT_FALSE(m.animator->HasParameter("DanceBlendKey"));
            continue;
        }
        const float key = m.animator->GetFloat("DanceBlendKey");
        // The key has to be a whole number of thirds: 0.6666667 / 0.33333334 gives 2. Together
        // with the range check, that leaves the four values 0, 1/3, 2/3 and 1.
        const float step = key / 0.33333334f;
        EXPECT_NEAR(step, std::round(step), 1e-4);
        EXPECT_GE(key, 0.0f);
        EXPECT_LE(key, 1.0f + 1e-6f);
    }
    ASSERT_GT(StepUntilLeft(r), 0);
    EXPECT_EQ(r.exits, std::vector<std::string>{"Party"});
}

TEST_F(RoomStay, WhenThePartyEndsBeforeEveryoneArrivedLateComersNeitherDanceNorStartTheMusic) {
    // Set before the hand-over, since the party's time starts running there. Half a second is far
    // too short for the walk.
    hotel.configs->partyUsingRoomTime = 0.5f;
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Party, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Party, {0, 0, -9});  // a walk of several seconds
    hotel.HandOver(g, r);

    const double paid = StepUntilPaid(r);
    ASSERT_GT(paid, 0);
    // A snapshot per member at the moment of payment; any dance trigger written later shows up as
    // a difference from it.
    std::vector<int> dancesAtPayment;
    for (const auto& m : g.members) dancesAtPayment.push_back(CountWrites(m.animator, "Dance"));
    // Makes sure the case really occurs: had all seven danced by now, the checks below would prove
    // nothing.
    EXPECT_LT(std::count(dancesAtPayment.begin(), dancesAtPayment.end(), 1), 7);  // someone was late

    // The party leaves once everyone is back or after 2 s, whichever comes first.
    const double left = StepUntilLeft(r);
    ASSERT_GT(left, 0);
    // Only an upper bound, because a party that regroups quickly may leave before the 2 s are
    // over.
    EXPECT_LE(left - paid, 2.0 + 2 * kFrame);
    hotel.Step(30);  // on the way out, still in the hotel
    // The members' animators are read next, so the group must still exist.
    ASSERT_TRUE(g.group);
    for (std::size_t i = 0; i < g.members.size(); ++i) {
        EXPECT_EQ(CountWrites(g.members[i].animator, "Dance"), dancesAtPayment[i]);
    }
    EXPECT_FALSE(g.speaker->IsPlaying());
    EXPECT_FALSE(g.speaker->audioSource->IsPlaying());
    EXPECT_EQ(r.pile->TotalValue(), 7 * 15);
}

TEST_F(RoomStay, AMemberThatCannotRegroupWithinTwoSecondsIsLeftBehind) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r.bed, "AfterUsing") > 0; }), 0);
    // Her place in the formation is now far across the hall.
    g.Find(GuestType::Female1)->marker->transform().SetPosition({15, 0, 15});
    const double paid = StepUntilPaid(r);
    ASSERT_GT(paid, 0);
    const double left = StepUntilLeft(r);
    // Here the full 2 s must pass, since she can't get back in time to end the wait early.
    EXPECT_GE(left - paid, 2.0);
    EXPECT_LE(left - paid, 2.0 + 2 * kFrame);
    // She follows the group from there.
    EXPECT_TRUE(g.Guest(GuestType::Female1)->IsSameState(g.Guest(GuestType::Female1)->followingGroupState));
}

TEST_F(RoomStay, ReplayingTheStayOfAGroupDoesNotChargeItAgain) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    // Half a second in, well before any payment is due.
    hotel.Step(30);
    g.group->StartState(g.group->actionInRoomState);  // replayed before paying: still one charge
    ASSERT_GT(StepUntilPaid(r), 0);
    g.group->StartState(g.group->actionInRoomState);  // replayed after paying: no second charge
    EXPECT_TRUE(r.stay->IsPlaying());
    ASSERT_GT(StepUntilLeft(r), 0);
    // A further second, so that a second charge or exit arriving late would still be caught.
    hotel.Step(60);
    EXPECT_EQ(r.pile->TotalValue(), 2 * 10);
    EXPECT_EQ(r.exits.size(), 1u);
    // The hand-over and both replays each count as entering, while only the stay that runs to its
    // end counts as an exit.
    EXPECT_EQ(r.enters, 3);
    // The replays must not leave a guest parented under the blanket.
    EXPECT_TRUE(r.blanket->Children().empty());
}

TEST_F(RoomStay, AGroupDestroyedDuringItsStayEndsTheStayWithoutPaying) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r.bed, "MakeLove") > 0; }), 0);
    // Both guests hang under the room's blanket now and not under their own holder, so destroying
    // the group has to take them out of the bed as well.
    ASSERT_EQ(r.blanket->Children().size(), 2u);
    // Compared after the destruction to show that objects have really gone from the scene.
    const std::size_t before = hotel.scene.ObjectCount();

    hotel.scene.Destroy(&g.group->gameObject());
    hotel.Step(2);
    EXPECT_FALSE(r.stay->IsPlaying());
    EXPECT_FALSE(r.light->IsGuestStay());
    EXPECT_FALSE(r.loveFX->IsEmitting());
    EXPECT_TRUE(r.blanket->Children().empty());  // nobody is left behind in the bed
    EXPECT_LT(hotel.scene.ObjectCount(), before);
    // Ten more seconds, so a payment or exit still pending from the ended stay would show up.
    hotel.Step(600);
    EXPECT_EQ(r.pile->TotalValue(), 0);
    EXPECT_TRUE(r.exits.empty());
}

TEST_F(RoomStay, ARoomDestroyedDuringAStayPaysNothing) {
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayRoom& other = hotel.MakeRoom("Other", RoomType::Normal, {8, 0, 8});
    hotel.Step();
    // The room's own pile can't be read once the room is gone, so the charge is directed to
    // another room's pile.
    r.stay->moneyBundleController = other.pile;  // a pile that outlives the room
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    ASSERT_GT(hotel.StepUntil([&] { return CountWrites(r.bed, "MakeLove") > 0; }), 0);

    hotel.scene.Destroy(&r.room->gameObject());
    hotel.Step(600);
    EXPECT_EQ(other.pile->TotalValue(), 0);
    // The group outlives the room in which it was staying, and it must still be possible to
    // destroy it normally afterwards.
    ASSERT_TRUE(g.group);
    hotel.scene.Destroy(&g.group->gameObject());
    hotel.Step(2);
    EXPECT_FALSE(g.group);
}

TEST_F(RoomStay, AGroupLackingARoleStillStaysPaysAndLeaves) {
    // Created before the hand-over, because the message about the missing role is expected during
    // it.
    Engine::LogCapture log;
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    // The last argument lists the roles to create, so this couple consists of the male alone.
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f}, false, {GuestType::Male1});
    hotel.HandOver(g, r);
    EXPECT_TRUE(log.Contains("no Female1 member"));
    ASSERT_GT(StepUntilPaid(r), 0);
    // The charge counts the members actually present: one guest pays 10, not the 20 of a full
    // couple.
    EXPECT_EQ(r.pile->TotalValue(), 1 * 10);
    EXPECT_GT(StepUntilLeft(r), 0);
}

}  // namespace
}  // namespace Lodgecraft
