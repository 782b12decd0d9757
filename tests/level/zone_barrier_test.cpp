// A closed wing is closed to the player: walked with the keys at its rope (from the lobby, from an
// open wing beside it with no wall between, from the hall behind it) the player stops at the rope,
// short of the wing, while its zone's spot before the rope stays in reach; once the zone is bought
// (now, or in an earlier game) the player walks in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/GameHost.h"
#include "characters/ForceBasedCharacterController.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "content/ZoneOpening.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/BoxCollider.h"
#include "support/app/ShippedHotel.h"

namespace {

using Engine::KeyCode;
using Lodgecraft::TestSupport::ShippedHotel;

const Lodgecraft::Content::ZoneParts& Zone(ShippedHotel& hotel, const std::string& name) {
    for (const auto& z : hotel.Level().zones) {
        if (z.name == name) return z;
    }
    throw std::runtime_error("no zone " + name);
}

// Teleports the player to `from` and holds `key` for `seconds`; where the player ends up.
glm::vec3 Walk(ShippedHotel& hotel, glm::vec2 from, KeyCode key, double seconds = 4) {
    hotel.Level().player.controller->TeleportTo(glm::vec3(from.x, 0, from.y), glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 10; ++i) hotel.host.Step();
    hotel.host.Input().SetKey(key, true);
    for (int i = 0; i < static_cast<int>(seconds / Lodgecraft::App::GameHost::kFrameTime); ++i) hotel.host.Step();
    hotel.host.Input().SetKey(key, false);
    for (int i = 0; i < 10; ++i) hotel.host.Step();
    return hotel.Player();
}

// Pays the zone's spot off as the player would and waits for its wing to open.
void Buy(ShippedHotel& hotel, const std::string& name) {
    const auto& zone = Zone(hotel, name);
    ASSERT_TRUE(zone.slot && zone.opening);
    zone.slot->SetCurrentValue(0);
    for (int i = 0; i < 600 && !zone.opening->Opened(); ++i) hotel.host.Step();
    ASSERT_TRUE(zone.opening->Opened());
    for (int i = 0; i < 120; ++i) hotel.host.Step();
}

// A walk at a rope, and how far the player still gets before it.
struct Case {
    const char* what;
    glm::vec2 from;
    KeyCode key;
    float line;     // the rope's line: x for left and right, z for up and down
    float reached;  // and the player still gets this far (a spot before the rope): 0 for none
};

// How far along the walk's direction `p` lies.
float Along(const glm::vec3& p, KeyCode key) {
    switch (key) {
        case KeyCode::UpArrow: return p.z;
        case KeyCode::DownArrow: return -p.z;
        case KeyCode::RightArrow: return p.x;
        default: return -p.x;
    }
}

// The walk stops short of the rope (the body's radius and the rope's half thickness before it).
void ExpectHeld(ShippedHotel& hotel, const Case& c) {
    SCOPED_TRACE(c.what);
    const glm::vec3 p = Walk(hotel, c.from, c.key);
    const float line = (c.key == KeyCode::UpArrow || c.key == KeyCode::RightArrow) ? c.line : -c.line;
    EXPECT_LT(Along(p, c.key), line - 0.3f) << "the player reached (" << p.x << ", " << p.z << ")";
    if (c.reached != 0) {
        const float reached = (c.key == KeyCode::UpArrow || c.key == KeyCode::RightArrow) ? c.reached : -c.reached;
        EXPECT_GT(Along(p, c.key), reached) << "the player stopped at (" << p.x << ", " << p.z << ")";
    }
}

void ExpectWalksIn(ShippedHotel& hotel, const Case& c, float beyond) {
    SCOPED_TRACE(c.what);
    const glm::vec3 p = Walk(hotel, c.from, c.key);
    const float line = (c.key == KeyCode::UpArrow || c.key == KeyCode::RightArrow) ? c.line : -c.line;
    EXPECT_GT(Along(p, c.key), line + beyond) << "the player stopped at (" << p.x << ", " << p.z << ")";
}

}  // namespace

TEST(ZoneBarrier, InTheFirstHotelTheClosedWingsHoldFromTheLobbyAndAcrossTheirSharedEdgeUntilBought) {
    ShippedHotel hotel(1);
    ASSERT_TRUE(hotel.host.Load());
    // The ropes stand 2.4 m inside the wings (z 16.4); the spots at z 15 stay in reach.
    const std::vector<Case> fromLobby = {{"up into the east wing", {6, 11}, KeyCode::UpArrow, 16.4f, 15.0f},
                                         {"up into the west wing", {-6, 11}, KeyCode::UpArrow, 16.4f, 15.0f},
                                         {"up by the shared edge, east of it", {0.3f, 11}, KeyCode::UpArrow, 16.4f, 15.0f},
                                         {"up by the shared edge, west of it", {-0.3f, 11}, KeyCode::UpArrow, 16.4f, 15.0f}};
    for (const Case& c : fromLobby) ExpectHeld(hotel, c);

    Buy(hotel, "EastWing");
    ExpectWalksIn(hotel, fromLobby[0], 3);
    ExpectHeld(hotel, fromLobby[1]);
    // From the open east wing straight across into the closed west one: no wall there, the rope on
    // the shared edge holds (here, by the ropes' corner, and at the far wall).
    const std::vector<Case> across = {{"west across the shared edge", {6, 26}, KeyCode::LeftArrow, 0, 0},
                                      {"west by the ropes' corner", {6, 17.2f}, KeyCode::LeftArrow, 0, 0},
                                      {"west by the north wall", {6, 37.4f}, KeyCode::LeftArrow, 0, 0}};
    for (const Case& c : across) ExpectHeld(hotel, c);

    Buy(hotel, "WestWing");
    ExpectWalksIn(hotel, fromLobby[1], 3);
    ExpectWalksIn(hotel, across[0], 3);
    ExpectWalksIn(hotel, across[2], 3);
}

TEST(ZoneBarrier, InTheFirstHotelAWingBoughtInAnEarlierGameIsOpenAtLoadAndTheOtherStillHolds) {
    ShippedHotel hotel(1);
    hotel.store.SetInt("Level_1_UnlockableSlot_3", 0);  // the east wing's spot, paid off
    ASSERT_TRUE(hotel.host.Load());
    for (int i = 0; i < 30; ++i) hotel.host.Step();
    EXPECT_TRUE(Zone(hotel, "EastWing").opening->Opened());
    EXPECT_FALSE(Zone(hotel, "WestWing").opening->Opened());
    ExpectWalksIn(hotel, {"up into the east wing", {6, 11}, KeyCode::UpArrow, 16.4f, 0}, 3);
    ExpectHeld(hotel, {"west across the shared edge", {6, 26}, KeyCode::LeftArrow, 0, 0});
    ExpectHeld(hotel, {"up into the west wing", {-6, 11}, KeyCode::UpArrow, 16.4f, 15.0f});
}

TEST(ZoneBarrier, InTheFirstHotelBothWingsBoughtInAnEarlierGameLeaveNoRopeBetweenThem) {
    ShippedHotel hotel(1);
    hotel.store.SetInt("Level_1_UnlockableSlot_3", 0);
    hotel.store.SetInt("Level_1_UnlockableSlot_7", 0);
    ASSERT_TRUE(hotel.host.Load());
    for (int i = 0; i < 30; ++i) hotel.host.Step();
    const auto& shared = Zone(hotel, "EastWing").opening->Shared();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_TRUE(shared.front()->Opened());
    EXPECT_FALSE(shared.front()->barrier->ActiveInHierarchy());
    ExpectWalksIn(hotel, {"west across the shared edge", {6, 26}, KeyCode::LeftArrow, 0, 0}, 3);
}

TEST(ZoneBarrier, InTheSecondHotelAClosedWingHoldsFromTheLobbyAndFromTheHallBehindItUntilBought) {
    ShippedHotel hotel(2);
    ASSERT_TRUE(hotel.host.Load());
    // The ropes stand at z 14.4 (the spots at z 13 in reach) and on the wings' edge to the hall, z 44.
    const std::vector<Case> fromLobby = {{"up into the east wing", {15, 9}, KeyCode::UpArrow, 14.4f, 13.0f},
                                         {"up into the west wing", {-15, 9}, KeyCode::UpArrow, 14.4f, 13.0f}};
    for (const Case& c : fromLobby) ExpectHeld(hotel, c);

    Buy(hotel, "EastWing");
    // Up the east wing into the hall: 35 m.
    {
        SCOPED_TRACE("up the east wing into the hall");
        const glm::vec3 p = Walk(hotel, {15, 9}, KeyCode::UpArrow, 9);
        EXPECT_GT(p.z, 46.0f) << "the player stopped at (" << p.x << ", " << p.z << ")";
    }
    ExpectHeld(hotel, fromLobby[1]);
    // From the hall, into the closed west wing's end: the rope on their edge holds.
    const std::vector<Case> fromHall = {{"down into the west wing", {-15, 50}, KeyCode::DownArrow, 44, 0},
                                        {"down by the west wall", {-23.4f, 50}, KeyCode::DownArrow, 44, 0},
                                        {"down by the courtyard", {-12.5f, 50}, KeyCode::DownArrow, 44, 0}};
    for (const Case& c : fromHall) ExpectHeld(hotel, c);

    Buy(hotel, "WestWing");
    ExpectWalksIn(hotel, fromHall[0], 3);
    ExpectWalksIn(hotel, fromLobby[1], 3);
}

TEST(ZoneBarrier, TheBarriersHoldTheBodyAloneAndGoWhenTheyLift) {
    ShippedHotel hotel(1);
    ASSERT_TRUE(hotel.host.Load());
    const auto& east = Zone(hotel, "EastWing");
    ASSERT_EQ(east.opening->Shared().size(), 1u);
    Lodgecraft::Content::ZoneOpening* shared = east.opening->Shared().front().Get();
    ASSERT_NE(shared, nullptr);
    for (const Lodgecraft::Content::ZoneOpening* o : {east.opening.Get(), Zone(hotel, "WestWing").opening.Get(), shared}) {
        ASSERT_FALSE(o->blocks.empty());
        for (const auto& block : o->blocks) {
            ASSERT_TRUE(block && block->ActiveInHierarchy());
            EXPECT_TRUE(block->GetComponent<Engine::BoxCollider>());
            EXPECT_FALSE(block->GetComponent<Engine::BoxCollider>()->IsTrigger());
            EXPECT_TRUE(block->transform().IsChildOf(o->barrier->transform()));
        }
    }
    // Crossing the shared edge is barred, walking along it is not.
    EXPECT_TRUE(shared->Blocks({5, 26}, {-5, 26}, 0.5f));
    EXPECT_FALSE(shared->Blocks({5, 20}, {5, 36}, 0.5f));
    east.opening->Open();
    // The way in is free at once, while the rope still lifts; the shared edge holds for the west wing.
    for (const auto& block : east.opening->blocks) EXPECT_FALSE(block->ActiveInHierarchy());
    EXPECT_FALSE(east.opening->Blocks({6, 12}, {6, 20}, 0.5f));
    EXPECT_TRUE(shared->Blocks({5, 26}, {-5, 26}, 0.5f));
    Zone(hotel, "WestWing").opening->Open();
    for (int i = 0; i < 120; ++i) hotel.host.Step();
    EXPECT_TRUE(shared->Opened());
    EXPECT_FALSE(shared->barrier->ActiveInHierarchy());
    EXPECT_FALSE(shared->Blocks({5, 26}, {-5, 26}, 0.5f));
}
