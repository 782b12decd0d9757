// The shipped hotel's dressing, checked headless on what the window would draw: rooms show their
// type before and after they are bought, closed wings open visibly, waiting groups show what they
// want, VIPs wear crowns, guests of one role differ, and the lobby's furniture stands clear of
// every way, place and spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "content/RoomTypeIcon.h"
#include "content/WishBubble.h"
#include "content/ZoneOpening.h"
#include "hotel/CheckInReception.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Text.h"

namespace {

using Lodgecraft::RoomType;
using Lodgecraft::Content::HotelLevelController;

struct Hotel {
    // Hotel `number` of the shipped list, alone.
    explicit Hotel(int number = 1)
        : assets(std::make_shared<const Lodgecraft::Content::ContentAssets>(
              Lodgecraft::Content::ContentAssets::LoadLevel(Lodgecraft::App::AssetsDir(), "", number))) {}
    Engine::MemoryStore store;
    std::shared_ptr<const Lodgecraft::Content::ContentAssets> assets;
    Lodgecraft::App::GameHost host{store, assets, 1};

    HotelLevelController& Level() { return *host.Level(); }
    Engine::Scene& Scene() { return host.GetScene(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) host.Step();
    }
    // Every room bought and grown, its zone shown.
    void BuyEverything() {
        for (const auto& zone : Level().zones) {
            if (zone.content) zone.content->SetActive(true);
        }
        Steps(2);
        for (const auto& room : Level().rooms) {
            room.room->UnlockRoom();
            room.animation->PlayAnimation();
        }
        Steps(5 * 60);
    }
};

// Renderers below `t` that are drawn now.
int DrawnBelow(const Engine::Transform& t) {
    int n = 0;
    if (!t.gameObject().ActiveInHierarchy()) return 0;
    for (const auto* r : t.gameObject().GetComponentsInChildren<Engine::RenderComponent>()) n += r->visible && r->IsActiveAndEnabled();
    return n;
}

const Engine::Transform* Structure(Hotel& hotel, const Lodgecraft::Content::RoomParts& room) {
    for (const Engine::Transform* child : hotel.Level().transform().Find("RoomStructures")->Children()) {
        if (child->gameObject().Name() == room.room->gameObject().Name() + "Structure") return child;
    }
    return nullptr;
}

std::vector<std::string> TypePieces(RoomType type) {
    switch (type) {
        case RoomType::Normal: return {"Dresser", "Screen", "Armchair", "Lamp", "Headboard"};
        case RoomType::Family: return {"KidsBed", "PlayMatLeft", "ToyBall", "Teddy", "Lamp", "Headboard"};
        case RoomType::Party: return {"SpeakerBack", "SpeakerFront", "DanceTile4", "Lamp", "Headboard"};
    }
    return {};
}

}  // namespace

TEST(HotelDressing, ALockedRoomShowsAGhostOfItsTypeAndBySpotItsTypeSignAndPrice) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    int shown = 0;
    for (const auto& room : hotel.Level().rooms) {
        SCOPED_TRACE(room.room->gameObject().Name());
        const Engine::Transform* structure = Structure(hotel, room);
        ASSERT_NE(structure, nullptr);
        const Engine::Transform* ghost = structure->Find("LockedOutline") ? structure->Find("LockedOutline")->Find("Ghost") : nullptr;
        ASSERT_NE(ghost, nullptr);
        // The ghost has the type's own pieces, see-through.
        for (const std::string& piece : TypePieces(room.room->type)) {
            const Engine::Transform* p = ghost->Find(piece);
            ASSERT_NE(p, nullptr) << piece;
            const auto* shape = p->gameObject().GetComponent<Engine::ShapeRenderer>();
            ASSERT_NE(shape, nullptr);
            EXPECT_LT(shape->FinalColor().a, 1.0f) << piece;
        }
        // Drawn where the room is shown (the lobby's rooms; a closed wing's rooms show their ghost too).
        EXPECT_GT(DrawnBelow(*ghost), 0);
        // The sign goes with the unlock spot: the type's picture and name, and the price beside it.
        const Engine::GameObject* container = room.unlockSlot->container.Get();
        ASSERT_NE(container, nullptr);
        const Engine::Transform* sign = container->transform().Find("TypeSign");
        ASSERT_NE(sign, nullptr);
        EXPECT_NE(sign->Find(std::string("Icon") + Lodgecraft::Content::RoomTypeIcon::Label(room.room->type)), nullptr);
        const Engine::Transform* label = sign->Find("Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject().GetComponent<Engine::Text>()->GetText(), Lodgecraft::Content::RoomTypeIcon::Label(room.room->type));
        // A closed wing's spots start with the wing; the lobby's show their price now.
        if (!room.unlockSlot->gameObject().ActiveInHierarchy()) continue;
        ++shown;
        const auto* price = room.unlockSlot->moneyText->showingText.Get();
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->GetText(), std::to_string(room.unlockSlot->currentValue));
        EXPECT_GT(room.unlockSlot->currentValue, 0);
    }
    EXPECT_GE(shown, 1);
}

TEST(HotelDressing, ABoughtRoomGrowsItsTypesFurnitureAndItsGhostGivesWay) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    for (const auto& room : hotel.Level().rooms) {
        const Engine::Transform* furnishings = room.room->transform().Find("Build")->Find("Furnishings");
        ASSERT_NE(furnishings, nullptr);
        EXPECT_FALSE(furnishings->gameObject().ActiveInHierarchy()) << room.room->gameObject().Name();
    }
    hotel.BuyEverything();
    for (const auto& room : hotel.Level().rooms) {
        SCOPED_TRACE(room.room->gameObject().Name());
        const Engine::Transform* furnishings = room.room->transform().Find("Build")->Find("Furnishings");
        ASSERT_TRUE(furnishings->gameObject().ActiveInHierarchy());
        EXPECT_NEAR(furnishings->LocalScale().x, 1.0f, 1e-3f);
        for (const std::string& piece : TypePieces(room.room->type)) {
            const Engine::Transform* p = furnishings->Find(piece);
            ASSERT_NE(p, nullptr) << piece;
            EXPECT_GT(DrawnBelow(*p), 0) << piece;
        }
        // Only a family room has the children's bed, only a party room the speakers.
        EXPECT_EQ(furnishings->Find("KidsBed") != nullptr, room.room->type == RoomType::Family);
        EXPECT_EQ(furnishings->Find("SpeakerBack") != nullptr, room.room->type == RoomType::Party);
        EXPECT_EQ(DrawnBelow(*Structure(hotel, room)->Find("LockedOutline")->Find("Ghost")), 0);
    }
}

TEST(HotelDressing, AClosedWingsBarrierLiftsAwayAndItsFloorLightsUpWhenTheZoneOpens) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(60);
    int closed = 0;
    for (const auto& zone : hotel.Level().zones) {
        if (zone.open) continue;
        ++closed;
        SCOPED_TRACE(zone.name);
        Lodgecraft::Content::ZoneOpening* opening = zone.opening.Get();
        ASSERT_NE(opening, nullptr);
        Engine::GameObject* barrier = opening->barrier.Get();
        Engine::ShapeRenderer* shade = opening->shade.Get();
        ASSERT_TRUE(barrier && shade);
        EXPECT_TRUE(barrier->ActiveInHierarchy());
        EXPECT_GT(barrier->transform().ChildCount(), 1);
        const glm::vec4 closedShade = shade->color;
        opening->Open();
        hotel.Steps(15);
        EXPECT_GT(barrier->transform().LocalPosition().y, 0.0f);  // rising
        EXPECT_GT(shade->color.r, closedShade.r);                  // the floor lights up
        hotel.Steps(120);
        EXPECT_FALSE(barrier->ActiveInHierarchy());
        EXPECT_FALSE(shade->gameObject().ActiveInHierarchy());
    }
    EXPECT_EQ(closed, 2);
}

TEST(HotelDressing, AWaitingGroupShowsTheRoomTypeItWantsUntilItIsLed) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    auto driver = std::make_unique<Lodgecraft::App::AutoplayDriver>(hotel.Level(), hotel.host.Input());
    std::set<RoomType> seen;
    bool hiddenOnceLed = false;
    std::vector<Engine::Ref<Lodgecraft::Content::WishBubble>> watched;
    for (int frame = 0; frame < 240 * 60 && (seen.size() < 2 || !hiddenOnceLed); ++frame) {
        driver->Update();
        hotel.host.Step();
        for (const auto& g : hotel.Level().desk->waitingGuests) {
            if (!g) continue;
            auto* wish = g->gameObject().GetComponent<Lodgecraft::Content::WishBubble>();
            ASSERT_NE(wish, nullptr);
            if (!wish->Showing()) continue;
            const RoomType wanted = g->type == Lodgecraft::GuestGroupType::Couple   ? RoomType::Normal
                                    : g->type == Lodgecraft::GuestGroupType::Family ? RoomType::Family
                                                                                     : RoomType::Party;
            EXPECT_EQ(wish->wanted, wanted);
            ASSERT_TRUE(wish->bubble->ActiveInHierarchy());
            EXPECT_NE(wish->bubble->transform().Find(std::string("Icon") + Lodgecraft::Content::RoomTypeIcon::Label(wanted)), nullptr);
            EXPECT_GT(DrawnBelow(wish->bubble->transform()), 3);
            seen.insert(wanted);
            if (std::none_of(watched.begin(), watched.end(), [&](const auto& w) { return w.Get() == wish; })) watched.emplace_back(wish);
        }
        for (const auto& w : watched) {
            const Lodgecraft::Content::WishBubble* wish = w.Get();
            if (!wish || !wish->group) continue;
            if (dynamic_cast<const Lodgecraft::CheckInReception*>(wish->group->currentGuestGroupList.Get())) continue;
            // Out of the queue (led, or in a room): no bubble.
            EXPECT_FALSE(wish->Showing());
            EXPECT_FALSE(wish->bubble->ActiveInHierarchy());
            hiddenOnceLed = true;
        }
    }
    EXPECT_GE(seen.size(), 2u);
    EXPECT_TRUE(hiddenOnceLed);
}

TEST(HotelDressing, AVipGroupsGuestsWearCrownsAndItsBubbleOneToo) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    Lodgecraft::GuestManager& guests = *hotel.Level().guestManager;
    for (const bool vip : {true, false}) {
        SCOPED_TRACE(vip ? "VIP" : "couple");
        Engine::GameObject& group = hotel.Scene().Instantiate(vip ? guests.vipGroupTemplate : guests.coupleGroupTemplate);
        int crowns = 0;
        for (const Engine::Transform* member : group.transform().Find("Guests")->Children()) {
            const auto shapes = member->gameObject().GetComponentsInChildren<Engine::ShapeRenderer>();
            crowns += std::any_of(shapes.begin(), shapes.end(), [](const Engine::ShapeRenderer* r) { return r->gameObject().Name() == "Crown"; });
        }
        EXPECT_EQ(crowns, vip ? 2 : 0);
        const auto* wish = group.GetComponent<Lodgecraft::Content::WishBubble>();
        ASSERT_NE(wish, nullptr);
        EXPECT_EQ(wish->bubble->transform().Find("IconCrown") != nullptr, vip);
        hotel.Scene().Destroy(&group);
    }
}

TEST(HotelDressing, GuestsOfOneRoleDifferInSkinHairOrClothesFromGroupToGroup) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    Lodgecraft::GuestManager& guests = *hotel.Level().guestManager;
    std::set<std::tuple<float, float, float>> faces, hair, legs;
    for (int i = 0; i < 8; ++i) {
        Engine::GameObject& group = hotel.Scene().Instantiate(guests.familyGroupTemplate);
        const Engine::Transform* man = group.transform().Find("Guests")->Children().front();
        for (const Engine::ShapeRenderer* r : man->gameObject().GetComponentsInChildren<Engine::ShapeRenderer>()) {
            const auto key = std::make_tuple(r->color.r, r->color.g, r->color.b);
            if (r->gameObject().Name() == "Face") faces.insert(key);
            if (r->gameObject().Name() == "Hair") hair.insert(key);
            if (r->gameObject().Name() == "Leg") legs.insert(key);
        }
        hotel.Scene().Destroy(&group);
    }
    EXPECT_GE(faces.size(), 3u);
    EXPECT_GE(hair.size(), 3u);
    EXPECT_GE(legs.size(), 2u);
}

// Each shipped hotel, by its number.
class HotelDressingInEachHotel : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Shipped, HotelDressingInEachHotel, ::testing::Values(1, 2), [](const auto& info) { return "Hotel" + std::to_string(info.param); });

TEST_P(HotelDressingInEachHotel, TheLobbysFurnitureStandsClearOfEveryWayPlaceAndSpotAndOffEveryRoom) {
    Hotel hotel(GetParam());
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    HotelLevelController& level = hotel.Level();
    const auto& plan = hotel.assets->level;
    std::vector<glm::vec2> keepClear = {plan.guestSpawn, plan.firstGuestSpawn, plan.exit, plan.staffSpawn, plan.player.position,
                                        plan.upgradeDesk.position};
    for (const glm::vec2 q : plan.desk.queue) keepClear.push_back(q);
    for (const glm::vec2 p : plan.patrol) keepClear.push_back(p);
    for (const auto& zone : plan.zones) {
        if (!zone.open) keepClear.push_back(zone.slot.position);
    }
    for (const auto& room : level.rooms) {
        for (const Engine::GameObject* spot : {&room.unlockSlot->gameObject(), &room.pile->gameObject()}) {
            keepClear.emplace_back(spot->transform().Position().x, spot->transform().Position().z);
        }
    }
    const Engine::Transform* dressing = level.transform().Find("Environment")->Find("Dressing");
    ASSERT_NE(dressing, nullptr);
    int solids = 0;
    for (const Engine::BoxCollider* box : dressing->gameObject().GetComponentsInChildren<Engine::BoxCollider>()) {
        ++solids;
        const glm::vec3 c = box->transform().Position();
        // What stops the body is drawn there, and nothing a character walks to is within reach.
        EXPECT_NE(box->gameObject().GetComponent<Engine::ShapeRenderer>(), nullptr) << box->gameObject().Name();
        for (const glm::vec2 p : keepClear) {
            EXPECT_GT(glm::distance(glm::vec2(c.x, c.z), p), 2.0f) << box->gameObject().Name() << " near (" << p.x << ", " << p.y << ")";
        }
        // Nor on a room (the furniture was once placed by the first hotel's corners, on the second's rooms).
        for (const auto& room : plan.rooms) {
            const glm::vec2 d = glm::abs(glm::vec2(c.x, c.z) - room.position);
            EXPECT_FALSE(d.x < Lodgecraft::Content::LevelLayout::kRoomHalfSize + 0.5f && d.y < Lodgecraft::Content::LevelLayout::kRoomHalfSize + 0.5f)
                << box->gameObject().Name() << " on " << room.name;
        }
        // And on the lobby's floor, not in a wing.
        const auto& lobby = plan.floors.front();
        EXPECT_TRUE(c.x > lobby.min.x && c.x < lobby.max.x && c.z > lobby.min.y && c.z < lobby.max.y) << box->gameObject().Name();
    }
    // Two lounges (a sofa, a table, a plant at least each) and the plants by the doors.
    EXPECT_GE(solids, 8);
    EXPECT_NE(dressing->Find("LoungeWestSofaFront"), nullptr);
    EXPECT_NE(dressing->Find("LoungeEastSofaFront"), nullptr);
}

// The furniture is not carved out of the navigation mesh, so nobody who walks on it may come near:
// eight minutes of play in each hotel (groups, the first staff member, the first wing) and no character's body
// enters a piece of the lobby's furniture.
TEST_P(HotelDressingInEachHotel, NobodyWalksThroughTheLobbysFurnitureWhileTheHotelPlays) {
    Hotel hotel(GetParam());
    ASSERT_TRUE(hotel.host.Load());
    auto driver = std::make_unique<Lodgecraft::App::AutoplayDriver>(hotel.Level(), hotel.host.Input());
    struct Footprint {
        std::string name;
        glm::vec2 middle, half;
    };
    std::vector<Footprint> pieces;
    for (const Engine::BoxCollider* box : hotel.Level().transform().Find("Environment")->Find("Dressing")->gameObject().GetComponentsInChildren<Engine::BoxCollider>()) {
        const glm::vec3 c = box->transform().Position();
        const glm::vec3 size = box->Size();
        // Turned by 0 or 90 degrees.
        const glm::vec3 right = box->transform().Rotation() * glm::vec3(1, 0, 0);
        const glm::vec2 half = std::abs(right.x) > 0.5f ? glm::vec2(size.x, size.z) * 0.5f : glm::vec2(size.z, size.x) * 0.5f;
        pieces.push_back({box->gameObject().Name(), {c.x, c.z}, half});
    }
    ASSERT_FALSE(pieces.empty());
    constexpr float kBody = 0.25f;
    int checked = 0;
    for (int frame = 0; frame < 8 * 60 * 60; ++frame) {
        driver->Update();
        hotel.host.Step();
        if (frame % 10) continue;
        for (const Engine::NavMeshAgent* agent : hotel.Scene().FindObjectsOfType<Engine::NavMeshAgent>()) {
            if (!agent->IsActiveAndEnabled()) continue;
            const glm::vec3 p = agent->transform().Position();
            ++checked;
            for (const Footprint& f : pieces) {
                const glm::vec2 d = glm::abs(glm::vec2(p.x, p.z) - f.middle);
                ASSERT_FALSE(d.x < f.half.x + kBody && d.y < f.half.y + kBody)
                    << agent->gameObject().Name() << " inside " << f.name << " at frame " << frame << " at (" << p.x << ", " << p.z << ")";
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// A mesh is culled by its bounding sphere: the outside's trees, lamps and cars must come in pieces
// small enough to be dropped when off screen (one mesh per side took in every view of the lobby and
// drew some 8k triangles nobody saw). Only flat, cheap pieces (ground, kerbs, gravel, hedges) may
// span a side; a courtyard is one garden, seen whole.
TEST_P(HotelDressingInEachHotel, TheOutsidesRoundThingsComeInPiecesSmallEnoughToCull) {
    Hotel hotel(GetParam());
    ASSERT_TRUE(hotel.host.Load());
    int pieces = 0, trees = 0;
    for (const Engine::MeshFilter* filter : hotel.Scene().FindObjectsOfType<Engine::MeshFilter>()) {
        const Engine::Transform* parent = filter->transform().Parent();
        if (!parent || parent->gameObject().Name() != "Outside" || !filter->mesh) continue;
        const std::string& name = filter->gameObject().Name();
        if (name.rfind("Courtyard", 0) == 0) continue;
        ++pieces;
        const float radius = glm::length(filter->mesh->GetBounds().extents);
        SCOPED_TRACE(name + " radius " + std::to_string(radius) + ", triangles " + std::to_string(filter->mesh->TriangleCount()));
        if (filter->mesh->TriangleCount() > 400) {
            ++trees;
            EXPECT_LT(radius, 16.0f);
        }
    }
    EXPECT_GE(pieces, 8);
    EXPECT_GE(trees, 4);  // the street's and gardens' trees are there, in pieces
}
