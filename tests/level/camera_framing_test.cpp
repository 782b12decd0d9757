// The camera in the shipped level: at every window shape the view's ground footprint stays inside
// the level's bounds wherever the player stands, and the upright phone sees the desk beside the
// rooms next to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "camera_flow/CameraFraming.h"
#include "characters/ForceBasedCharacterController.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/store/MemoryStore.h"
#include "support/app/ShippedHotel.h"

namespace {

using Lodgecraft::CameraFraming;

using Lodgecraft::TestSupport::ShippedHotel;

struct Shape {
    const char* name;
    int width;
    int height;
};

constexpr Shape kShapes[] = {{"portrait 540x960", 540, 960}, {"narrow 400x1000", 400, 1000}, {"landscape 1920x1080", 1920, 1080}};
constexpr float kMargin = 0.05f;

class CameraFramingInEachHotel : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Shipped, CameraFramingInEachHotel, ::testing::Values(1, 2), [](const auto& info) { return "Hotel" + std::to_string(info.param); });

TEST_P(CameraFramingInEachHotel, TheViewNeverLeavesTheShippedLevelAtAnyShapeWhereverThePlayerStands) {
    ShippedHotel hotel(GetParam());
    ASSERT_TRUE(hotel.host.Load());
    const auto& plan = hotel.assets->level;
    ASSERT_LT(plan.viewMin.x, plan.viewMax.x);
    // The level gives its own bounds, round its floors.
    for (const auto& f : plan.floors) {
        EXPECT_LE(plan.viewMin.x, f.min.x);
        EXPECT_GE(plan.viewMax.y, f.max.y);
    }
    EXPECT_TRUE(plan.guideArrow);
    // The player's start, the desk, every floor's corners and the far rooms.
    std::vector<glm::vec2> spots = {plan.player.position, plan.desk.position, plan.rooms.back().position + glm::vec2(0, -4)};
    for (const auto& f : plan.floors) {
        for (const glm::vec2 c : {f.min, f.max, glm::vec2(f.min.x, f.max.y), glm::vec2(f.max.x, f.min.y)}) {
            spots.push_back(glm::clamp(c, f.min + glm::vec2(0.5f), f.max - glm::vec2(0.5f)));
        }
    }
    if (GetParam() == 1) spots.insert(spots.end(), {{0, 37.5f}, {-15, 33}});
    for (const Shape& shape : kShapes) {
        hotel.MainCamera().SetScreenSize(shape.width, shape.height);
        // The camera's height with the player in the open, at the start: it may come only a little nearer.
        hotel.Level().player.controller->TeleportTo(glm::vec3(plan.player.position.x, 0, plan.player.position.y), glm::quat(1, 0, 0, 0));
        for (int i = 0; i < 90; ++i) hotel.host.Step();
        const float usual = hotel.MainCamera().transform().Position().y;
        for (const glm::vec2& at : spots) {
            hotel.Level().player.controller->TeleportTo(glm::vec3(at.x, 0, at.y), glm::quat(1, 0, 0, 0));
            for (int i = 0; i < 90; ++i) hotel.host.Step();  // the zoom eases over half a second
            const Engine::Camera& cam = hotel.MainCamera();
            const auto footprint =
                CameraFraming::GroundFootprint(cam.transform().Position(), cam.transform().Rotation(), cam.fieldOfView, cam.Aspect());
            ASSERT_TRUE(footprint) << shape.name << ": the view reaches the horizon";
            EXPECT_GE(cam.transform().Position().y, 0.65f * usual)
                << shape.name << ", player at " << at.x << ", " << at.y << ": the camera came down from " << usual << " m";
            for (const glm::vec2& p : *footprint) {
                EXPECT_GE(p.x, plan.viewMin.x - kMargin) << shape.name << ", player at " << at.x << ", " << at.y;
                EXPECT_LE(p.x, plan.viewMax.x + kMargin) << shape.name << ", player at " << at.x << ", " << at.y;
                EXPECT_GE(p.y, plan.viewMin.y - kMargin) << shape.name << ", player at " << at.x << ", " << at.y;
                EXPECT_LE(p.y, plan.viewMax.y + kMargin) << shape.name << ", player at " << at.x << ", " << at.y;
            }
            // The player stays in sight.
            const glm::vec3 seen = cam.WorldToViewportPoint(hotel.Level().player.body->transform().Position());
            EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1 && seen.z > 0)
                << shape.name << ": player at " << at.x << ", " << at.y << " is off screen (" << seen.x << ", " << seen.y << ")";
        }
    }
}

TEST(CameraFraming, AnUprightPhoneSeesTheDeskAndTheFirstRoomFromTheStart) {
    ShippedHotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.MainCamera().SetScreenSize(540, 960);
    for (int i = 0; i < 3; ++i) hotel.host.Step();
    const auto& plan = hotel.assets->level;
    const Engine::Camera& cam = hotel.MainCamera();
    // Walk from the start halfway to the first room: its door and the desk are both on screen.
    const glm::vec2 room = plan.rooms.front().position;
    const glm::vec2 half = 0.5f * (plan.player.position + room);
    hotel.Level().player.controller->TeleportTo(glm::vec3(half.x, 0, half.y), glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 3; ++i) hotel.host.Step();
    const glm::vec2 door = room + glm::vec2(room.x < 0 ? 3.0f : -3.0f, 0);
    for (const glm::vec2& p : {plan.desk.position, door}) {
        const glm::vec3 v = cam.WorldToViewportPoint(glm::vec3(p.x, 0, p.y));
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << p.x << ", " << p.y << " at " << v.x << ", " << v.y;
    }
}

// A new game (seed 5) on an upright phone: the player is dragged left, a little down, slides past
// the first room's bed to the lobby's west wall and stands there. The camera once came down to a
// few metres above the floor there and stayed; it may come only a little nearer, keeps the player
// in sight inside the level, and rises again when the player walks back.
TEST(CameraFraming, APlayerAgainstTheWestWallOfANewGameIsSeenFromNearlyTheUsualHeightWhichReturnsOnTheWayBack) {
    Engine::MemoryStore store;
    const auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::LoadLevel(Lodgecraft::App::AssetsDir(), "", 1));
    Lodgecraft::App::GameHost host(store, assets, 5);
    ASSERT_TRUE(host.Load());
    Engine::Camera& cam = *Engine::Camera::Main(host.GetScene());
    cam.SetScreenSize(540, 960);
    host.Input().SetScreenSize({540, 960});
    host.Input().Press(9, {270, 480}).MoveTo(9.05, {150, 470}, 1.0).Release(15);
    host.Input().Press(16, {270, 480}).MoveTo(16.05, {390, 480}, 1.0).Release(18);
    while (host.GameSeconds() < 8.5) host.Step();
    const float usual = cam.transform().Position().y;
    ASSERT_GT(usual, 20.0f);
    const auto& plan = assets->level;
    const Engine::Transform& player = host.Level()->player.body->transform();
    float lowest = usual;
    while (host.GameSeconds() < 15) {
        host.Step();
        lowest = std::min(lowest, cam.transform().Position().y);
    }
    ASSERT_LT(player.Position().x, -17.0f) << "the player never reached the west wall";
    EXPECT_GE(lowest, 0.65f * usual) << "the camera came down to " << lowest << " m (usually " << usual << " m)";
    const glm::vec3 seen = cam.WorldToViewportPoint(player.Position());
    EXPECT_TRUE(seen.x > 0.03f && seen.x < 0.97f && seen.y > 0.03f && seen.y < 0.97f && seen.z > 0)
        << "the player is at " << seen.x << ", " << seen.y << " on the screen";
    const auto footprint = CameraFraming::GroundFootprint(cam.transform().Position(), cam.transform().Rotation(), cam.fieldOfView, cam.Aspect());
    ASSERT_TRUE(footprint);
    for (const glm::vec2& p : *footprint) {
        EXPECT_GE(p.x, plan.viewMin.x - kMargin);
        EXPECT_GE(p.y, plan.viewMin.y - kMargin);
    }
    // Back into the lobby: the usual height again.
    while (host.GameSeconds() < 21) host.Step();
    EXPECT_GT(player.Position().x, -14.0f) << "the player never walked back";
    EXPECT_NEAR(cam.transform().Position().y, usual, 0.05f);
}

// The ground a camera sees, in square metres (its footprint's area).
float FootprintArea(const Engine::Camera& cam) {
    const auto f = CameraFraming::GroundFootprint(cam.transform().Position(), cam.transform().Rotation(), cam.fieldOfView, cam.Aspect());
    if (!f) return 0;
    float twice = 0;
    for (std::size_t i = 0; i < f->size(); ++i) {
        const glm::vec2 a = (*f)[i], b = (*f)[(i + 1) % f->size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5f * std::abs(twice);
}

// A landscape monitor once saw the hotel from 17 m away, 21 m across, little more than half the
// ground an upright phone sees: it sees as much as the phone (its shorter side shows the same 15 m),
// also by the side walls, where the camera comes only a little nearer.
TEST(CameraFraming, ALandscapeWindowSeesAsMuchGroundAsAnUprightPhone) {
    ShippedHotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    const auto& plan = hotel.assets->level;
    const auto standAt = [&](glm::vec2 at) {
        hotel.Level().player.controller->TeleportTo(glm::vec3(at.x, 0, at.y), glm::quat(1, 0, 0, 0));
        for (int i = 0; i < 90; ++i) hotel.host.Step();
    };
    hotel.MainCamera().SetScreenSize(540, 960);
    standAt(plan.player.position);
    const float phone = FootprintArea(hotel.MainCamera());
    ASSERT_GT(phone, 300.0f);
    hotel.MainCamera().SetScreenSize(1920, 1080);
    standAt(plan.player.position);
    const float wide = FootprintArea(hotel.MainCamera());
    EXPECT_GE(wide, 0.95f * phone) << "landscape " << wide << " m2, upright " << phone << " m2";
    const CameraFraming::Rig& rig = hotel.Level().cameraFraming->rig;
    const float shortSide = 2 * std::tan(rig.fieldOfView * 0.5f * 3.14159265f / 180) * hotel.Level().cameraFraming->Current().distance;
    EXPECT_NEAR(shortSide, rig.shortSideMetres, 0.05f);
    // Against the lobby's west and east walls (the camera's side of the lobby, with the player low
    // on the screen, is where it comes nearest).
    for (const float x : {plan.floors.front().min.x + 0.8f, plan.floors.front().max.x - 0.8f}) {
        standAt({x, 3});
        EXPECT_GE(FootprintArea(hotel.MainCamera()), 0.7f * phone) << "player at x " << x;
    }
}

TEST(CameraFraming, AWindowWiderThanTheLevelComesNearerInsteadOfShowingMore) {
    const CameraFraming::Rig rig;
    const glm::vec2 lo(-10, -10), hi(10, 10);
    const CameraFraming::Solution upright = CameraFraming::Solve(rig, 9.0f / 16.0f, lo, hi);
    const CameraFraming::Solution wide = CameraFraming::Solve(rig, 4.0f, lo, hi);
    EXPECT_LT(wide.distance, upright.distance);
    // A footprint as wide as the level leaves the anchor no room across.
    EXPECT_NEAR(wide.anchorMin.x, wide.anchorMax.x, 1e-3f);
    EXPECT_EQ(CameraFraming::Clamp(wide, glm::vec3(9, 0, 0)).x, wide.anchorMax.x);
}

}  // namespace

namespace {
// Where a framing with no easing puts the anchor for a source, worked out from the static steps.
glm::vec3 SettledAnchor(const CameraFraming& f, const glm::vec3& source) {
    const float aspect = 9.0f / 16.0f;
    const glm::vec2 restLo = glm::clamp(f.restMin, f.boundsMin, f.boundsMax), restHi = glm::clamp(f.restMax, f.boundsMin, f.boundsMax);
    const CameraFraming::Solution base = CameraFraming::Solve(f.rig, aspect, restLo, restHi);
    const float wanted = CameraFraming::Keeping(f.rig, aspect, restLo, restHi, f.boundsMin, f.boundsMax, base, source);
    const CameraFraming::Solution rest = CameraFraming::Solve(f.rig, aspect, restLo, restHi, wanted);
    const CameraFraming::Solution hard = CameraFraming::Solve(f.rig, aspect, f.boundsMin, f.boundsMax, rest.distance);
    return CameraFraming::Place(f.rig, aspect, rest, hard, source);
}
}  // namespace

TEST(CameraFraming, AnAnchorKeptForAStillSourceFollowsAsSoonAsTheSourceOrTheBoundsChange) {
    Engine::Scene scene;
    Engine::GameObject& player = scene.CreateGameObject("Player");
    Engine::GameObject& anchor = scene.CreateGameObject("Anchor");
    auto& framing = scene.CreateGameObject("Framing").AddComponent<CameraFraming>();
    framing.zoomLag = 0;  // no easing: every frame is settled
    framing.boundsMin = framing.restMin = {-10, -30};
    framing.boundsMax = framing.restMax = {10, 30};
    framing.follows.push_back({&player.transform(), &anchor.transform(), nullptr});
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0 / 60);
    };
    const auto expectAt = [&](const glm::vec3& want) {
        const glm::vec3 got = anchor.transform().Position();
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.z, want.z);
    };

    player.transform().SetPosition({-9, 0, -29});  // a corner: held back, and nearer
    frames(3);
    expectAt(SettledAnchor(framing, player.transform().Position()));
    anchor.transform().SetPosition({0, 0, 0});  // moved by someone else: placed again all the same
    frames(2);
    expectAt(SettledAnchor(framing, player.transform().Position()));

    player.transform().SetPosition({3, 0, 4});
    frames(1);
    expectAt(SettledAnchor(framing, player.transform().Position()));

    framing.boundsMin = framing.restMin = {0, 0};  // the level's bounds change under a still player
    frames(1);
    expectAt(SettledAnchor(framing, player.transform().Position()));
}
