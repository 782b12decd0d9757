// A guest group destroyed while it stays in a room (a level torn down around it, a script): it never
// leaves, so the room must free itself. Played through the real scene: the guests walk the
// navigation mesh, the stay and the cleaning run at a fixed 60 Hz step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/hotel/StayHotel.h"

namespace Lodgecraft {
namespace {

using LcTest::CountWrites;
using LcTest::StayGroup;
using LcTest::StayHotel;
using LcTest::StayRoom;

enum class Moment { WalkingIn, InBed, AfterPaying };
// Destroyed on its own at the end of the frame or at once, or with the object it was spawned under
// (the way a level's guests go when the level is torn down).
enum class Way { AtEndOfFrame, Immediately, WithItsParent };

struct LostGroupCase {
    const char* name;
    Moment moment;
    Way way;
};
void PrintTo(const LostGroupCase& c, std::ostream* os) { *os << c.name; }

// Steps the stay in `r` up to `moment`; false when it never got there.
bool StayUntil(StayHotel& hotel, StayRoom& r, Moment moment) {
    switch (moment) {
        case Moment::WalkingIn: hotel.Step(10); return r.stay->IsPlaying();
        case Moment::InBed: return hotel.StepUntil([&] { return CountWrites(r.bed, "MakeLove") > 0; }) > 0;
        case Moment::AfterPaying: return hotel.StepUntil([&] { return r.pile->TotalValue() > 0; }) > 0;
    }
    return false;
}

class RoomLosingItsGroup : public ::testing::TestWithParam<LostGroupCase> {};

TEST_P(RoomLosingItsGroup, TheRoomIsFreedAsAUsedRoomAndServesTheNextGroupOnceCleaned) {
    const LostGroupCase& c = GetParam();
    StayHotel hotel;
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    std::vector<bool> availability;
    r.room->OnAvailableStateChanged.Subscribe([&](bool available, RoomType) { availability.push_back(available); });

    StayGroup lost = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(lost, r);
    ASSERT_TRUE(StayUntil(hotel, r, c.moment));
    ASSERT_FALSE(r.room->IsEmpty());
    const int paidBefore = r.pile->TotalValue();

    Engine::GameObject* group = &lost.group->gameObject();
    switch (c.way) {
        case Way::AtEndOfFrame: hotel.scene.Destroy(group); break;
        case Way::Immediately: hotel.scene.DestroyImmediate(group); break;
        case Way::WithItsParent: {
            Engine::GameObject& spawned = hotel.scene.CreateGameObject("SpawnedGuests");
            group->transform().SetParent(&spawned.transform(), true);
            hotel.scene.Destroy(&spawned);
            break;
        }
    }
    hotel.Step(2);

    // Freed, but used: messy, so it is not offered until cleaned, not even for a moment.
    EXPECT_FALSE(lost.group);
    EXPECT_EQ(r.room->currentGuestGroupController.Get(), nullptr);
    EXPECT_TRUE(r.room->IsEmpty());
    EXPECT_FALSE(r.room->IsClean());
    EXPECT_TRUE(r.cleaning->IsMessy());
    EXPECT_FALSE(r.room->IsAvailable());
    EXPECT_EQ(availability, std::vector<bool>{false});
    EXPECT_TRUE(r.exits.empty());  // nobody left: no departure is reported
    EXPECT_FALSE(r.stay->IsPlaying());
    EXPECT_FALSE(r.light->IsGuestStay());

    // A staff member cleans it; it is offered again.
    Engine::GameObject& staff = hotel.scene.CreateGameObject("Staff");
    staff.transform().SetPosition({0.5f, 0, -2.5f});
    r.cleaning->CleanRoom(staff);
    ASSERT_GT(hotel.StepUntil([&] { return r.room->IsAvailable(); }, 60 * 20), 0);
    EXPECT_EQ(availability, (std::vector<bool>{false, true}));

    // The next group is taken, stays, pays its own charge and leaves the room messy as usual.
    StayGroup next = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(next, r);
    EXPECT_EQ(r.room->currentGuestGroupController.Get(), next.group.Get());
    EXPECT_FALSE(r.room->IsAvailable());
    ASSERT_GT(hotel.StepUntil([&] { return !r.exits.empty(); }), 0);
    EXPECT_EQ(r.pile->TotalValue(), paidBefore + 2 * 10);
    EXPECT_TRUE(r.room->IsEmpty());
    EXPECT_FALSE(r.room->IsClean());
    EXPECT_EQ(r.room->currentGuestGroupController.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    DuringAStay, RoomLosingItsGroup,
    ::testing::Values(LostGroupCase{"WalkingInAtEndOfFrame", Moment::WalkingIn, Way::AtEndOfFrame},
                      LostGroupCase{"WalkingInImmediately", Moment::WalkingIn, Way::Immediately},
                      LostGroupCase{"InBedAtEndOfFrame", Moment::InBed, Way::AtEndOfFrame},
                      LostGroupCase{"InBedImmediately", Moment::InBed, Way::Immediately},
                      LostGroupCase{"InBedWithItsParent", Moment::InBed, Way::WithItsParent},
                      LostGroupCase{"AfterPayingAtEndOfFrame", Moment::AfterPaying, Way::AtEndOfFrame},
                      LostGroupCase{"AfterPayingImmediately", Moment::AfterPaying, Way::Immediately}),
    [](const ::testing::TestParamInfo<LostGroupCase>& info) { return std::string(info.param.name); });

TEST(RoomController, ARoomWithoutACleaningControllerIsOfferedAgainAtOnceWhenItsGroupIsDestroyed) {
    StayHotel hotel;
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    r.room->SetCleanRoomController(nullptr);  // nothing could ever clean it, so it must not wait for a cleaning
    StayGroup lost = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(lost, r);
    hotel.Step(10);
    ASSERT_FALSE(r.room->IsAvailable());

    hotel.scene.Destroy(&lost.group->gameObject());
    hotel.Step(2);
    EXPECT_TRUE(r.room->IsEmpty());
    EXPECT_TRUE(r.room->IsClean());
    EXPECT_TRUE(r.room->IsAvailable());
    EXPECT_FALSE(r.cleaning->IsMessy());
}

TEST(RoomController, AGroupThatLeftNormallyIsNotTakenForALostOne) {
    // A group that left for the exit and is destroyed there later has nothing more to do with the room.
    StayHotel hotel;
    StayRoom& r = hotel.OpenRoom("Room", RoomType::Normal, {0, 0, 0});
    StayGroup g = hotel.MakeGroup(GuestGroupType::Couple, {0, 0, -3.5f});
    hotel.HandOver(g, r);
    ASSERT_GT(hotel.StepUntil([&] { return !r.exits.empty(); }), 0);
    Engine::GameObject& staff = hotel.scene.CreateGameObject("Staff");
    r.cleaning->CleanRoom(staff);
    ASSERT_GT(hotel.StepUntil([&] { return r.room->IsAvailable(); }, 60 * 20), 0);
    if (g.group) hotel.scene.Destroy(&g.group->gameObject());
    hotel.Step(2);
    EXPECT_TRUE(r.room->IsAvailable());
    EXPECT_FALSE(r.cleaning->IsMessy());
}

}  // namespace
}  // namespace Lodgecraft
