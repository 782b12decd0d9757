// What the hotel looks like, checked headless on the shapes the window would draw: the autoplay
// plays a fresh game until the moment in question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CleanRoomController.h"
#include "hotel/RoomController.h"
#include "hotel/RoomLightController.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Bounds.h"
#include "platform/render/CanvasDrawer.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/app/ShippedHotel.h"
#include "upgrades/UpgradeMenu.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {

using Lodgecraft::Content::HotelLevelController;
using Lodgecraft::Content::RoomParts;

// Stands for a window: the characters pose only in frames that something draws.
struct Viewer final : Engine::SceneSystem {
    bool DrawsScene() const override { return true; }
};

struct PlayedHotel {
    Engine::MemoryStore store;
    std::shared_ptr<const Lodgecraft::Content::ContentAssets> assets =
        std::make_shared<const Lodgecraft::Content::ContentAssets>(
            Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Lodgecraft::App::GameHost host{store, assets, 1};
    std::unique_ptr<Lodgecraft::App::AutoplayDriver> driver;

    bool Load() {
        if (!host.Load()) return false;
        host.GetScene().AddSystem<Viewer>();
        driver = std::make_unique<Lodgecraft::App::AutoplayDriver>(Level(), host.Input());
        return true;
    }
    HotelLevelController& Level() { return *host.Level(); }
    Engine::Scene& Scene() { return host.GetScene(); }

    void Frame() {
        driver->Update();
        host.Step();
    }
    // Plays frames until `done` holds (checked after each frame); false if it never did in time.
    bool PlayUntil(const std::function<bool()>& done, int gameSeconds) {
        for (int frame = 0; frame < gameSeconds * 60; ++frame) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
};

bool OverlapXZ(const Engine::Bounds& a, const Engine::Bounds& b, float margin) {
    const glm::vec3 d = glm::abs(a.center - b.center);
    const glm::vec3 reach = a.extents + b.extents;
    return d.x + margin < reach.x && d.z + margin < reach.z;
}

bool IsFlat(const Engine::ShapeRenderer& s) {
    return s.shape == Engine::ShapeType::Disc || s.shape == Engine::ShapeType::Ring || s.shape == Engine::ShapeType::Plane;
}

std::vector<Engine::ShapeRenderer*> DrawnShapes(const Engine::GameObject& root) {
    std::vector<Engine::ShapeRenderer*> out;
    for (Engine::ShapeRenderer* s : root.GetComponentsInChildren<Engine::ShapeRenderer>()) {
        if (s->visible && s->Enabled() && s->size.x > 0 && s->size.z > 0) out.push_back(s);
    }
    return out;
}

}  // namespace

// A flat shape level with the top of a shape it overlaps flickers between the two in the window
// (the rug on the room's floor drew as a hatched fan); the dark overlay of an occupied room lies
// on its floor instead of standing across it.
TEST(HotelLook, FlatShapesOfAGrownRoomLieAboveWhatTheyCoverAndTheDarkOverlayLiesOnTheFloor) {
    PlayedHotel h;
    ASSERT_TRUE(h.Load());
    const RoomParts* grown = nullptr;
    // A stay has begun: the room has long finished growing.
    ASSERT_TRUE(h.PlayUntil(
        [&] {
            for (const RoomParts& r : h.Level().rooms) {
                if (r.stay && r.stay->IsPlaying()) grown = &r;
            }
            return grown != nullptr;
        },
        150));
    const Engine::GameObject& room = grown->room->gameObject();
    const std::vector<Engine::ShapeRenderer*> everything = DrawnShapes(h.Level().gameObject());
    int flats = 0;
    for (const Engine::ShapeRenderer* flat : DrawnShapes(room)) {
        if (!IsFlat(*flat)) continue;
        const Engine::Bounds a = flat->WorldBounds();
        if (a.extents.x < 0.01f || a.extents.z < 0.01f) continue;  // scaled away (a bought spot)
        ++flats;
        for (const Engine::ShapeRenderer* other : everything) {
            if (other == flat) continue;
            const Engine::Bounds b = other->WorldBounds();
            if (!OverlapXZ(a, b, 0.02f)) continue;
            EXPECT_GT(std::abs(a.center.y - (b.center.y + b.extents.y)), 0.004f)
                << "'" << flat->gameObject().Name() << "' lies level with the top of '" << other->gameObject().Name() << "'";
        }
    }
    EXPECT_GE(flats, 2);  // at least the rug and the entry ring

    Engine::Transform* dark = room.transform().FindDeep("DarkSpace");
    ASSERT_NE(dark, nullptr);
    const auto* overlay = dark->gameObject().GetComponent<Engine::ShapeRenderer>();
    ASSERT_NE(overlay, nullptr);
    const Engine::Bounds d = overlay->WorldBounds();
    EXPECT_LT(d.extents.y, 0.01f);
    EXPECT_GT(d.extents.x, 2.5f);
    EXPECT_GT(d.extents.z, 2.5f);
}

namespace {

// The renderers below the carried stack that hold a banknote: (drawn, all).
std::pair<int, int> CarriedNotes(const IdleArcade::StuffBundleController& carried) {
    int drawn = 0, all = 0;
    for (const Engine::RenderComponent* r : carried.gameObject().GetComponentsInChildren<Engine::RenderComponent>()) {
        ++all;
        if (r->visible) ++drawn;
    }
    return {drawn, all};
}

}  // namespace

// The carried money rides on the physics body, which stays out while the character is hidden to
// clean a room: the stack must go with the character and come back with it.
TEST(HotelLook, TheCarriedMoneyIsHiddenWhileThePlayerCleansAndShownAgainAfter) {
    PlayedHotel h;
    ASSERT_TRUE(h.Load());
    Engine::GameObject& character = *h.Level().player.character;
    IdleArcade::StuffBundleController& carried = *h.Level().player.carried;
    // The player cleaning with money in hand.
    ASSERT_TRUE(h.PlayUntil([&] { return !character.ActiveInHierarchy() && CarriedNotes(carried).second > 0; }, 300));
    // The frame it went: nothing of the stack is drawn, however long the cleaning takes.
    int hiddenFrames = 0;
    while (!character.ActiveInHierarchy() && hiddenFrames < 60 * 60) {
        const auto [drawn, all] = CarriedNotes(carried);
        ASSERT_EQ(drawn, 0) << "of " << all << " notes, " << hiddenFrames << " frames into the cleaning";
        h.Frame();
        ++hiddenFrames;
    }
    ASSERT_TRUE(character.ActiveInHierarchy());
    EXPECT_GT(hiddenFrames, 30);
    const auto [drawn, all] = CarriedNotes(carried);
    EXPECT_GT(all, 0);
    EXPECT_EQ(drawn, all);
}

namespace {

// The box around everything drawn of a character, over the floor plan.
Engine::Bounds DrawnBox(const Engine::GameObject& character) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Engine::ShapeRenderer* s : DrawnShapes(character)) {
        const Engine::Bounds b = s->WorldBounds();
        lo = glm::min(lo, b.center - b.extents);
        hi = glm::max(hi, b.center + b.extents);
    }
    return Engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

// The adults of a stay lie on the bed's top, heads on it, and nothing of them beyond its edges.
TEST(HotelLook, GuestsLyingInBedStayWithinTheBed) {
    PlayedHotel h;
    ASSERT_TRUE(h.Load());
    Engine::Transform* sleepers = nullptr;
    double lyingSince = -1;
    // Two adults in a bed, lying for a second and a half (the lying pose has long settled).
    ASSERT_TRUE(h.PlayUntil(
        [&] {
            if (!sleepers) {
                for (const RoomParts& r : h.Level().rooms) {
                    Engine::Transform* s = r.room ? r.room->transform().FindDeep("Sleepers") : nullptr;
                    if (s && s->ChildCount() >= 2) sleepers = s;
                }
                if (sleepers) lyingSince = h.Scene().GetTime().GameTimeExact();
                return false;
            }
            if (sleepers->ChildCount() < 2) {
                sleepers = nullptr;
                return false;
            }
            return h.Scene().GetTime().GameTimeExact() - lyingSince > 1.5;
        },
        300));
    const auto* bedShape = sleepers->Parent()->gameObject().GetComponent<Engine::ShapeRenderer>();
    ASSERT_NE(bedShape, nullptr);
    const Engine::Bounds bed = bedShape->WorldBounds();
    const float bedTop = bed.center.y + bed.extents.y;
    constexpr float kSlack = 0.05f;  // the bed's rounded rim
    for (int i = 0; i < sleepers->ChildCount(); ++i) {
        const Engine::GameObject& guest = sleepers->GetChild(i)->gameObject();
        const Engine::Bounds body = DrawnBox(guest);
        SCOPED_TRACE(guest.Name());
        EXPECT_LE(std::abs(body.center.x - bed.center.x) + body.extents.x, bed.extents.x + kSlack);
        EXPECT_LE(std::abs(body.center.z - bed.center.z) + body.extents.z, bed.extents.z + kSlack);
        // On the mattress: the back on its top, the big head sunk into the pillow a little, never
        // through the bed.
        float back = 1e9f;
        for (const Engine::ShapeRenderer* s : DrawnShapes(guest)) {
            const Engine::Bounds b = s->WorldBounds();
            if (s->gameObject().Name() == "Torso") back = b.center.y - b.extents.y;
        }
        EXPECT_NEAR(back, bedTop, 0.08f);
        EXPECT_GT(body.center.y - body.extents.y, bedTop - 0.35f);
    }
}

namespace {

float Shown(const Lodgecraft::CircleProgressUI& circle) {
    const auto* group = circle.gameObject().GetComponent<Engine::CanvasGroup>();
    return circle.gameObject().ActiveInHierarchy() && group ? group->Alpha() : 0.0f;
}

float Fill(const Lodgecraft::CircleProgressUI& circle) { return circle.core ? circle.core->FillAmount() : -1.0f; }

// Radially filled, part-way quads the window would paint within `radius` pixels of `at`.
int PartFilledQuadsNear(Engine::Scene& scene, glm::vec2 at, float radius) {
    Engine::Painter2D painter;
    painter.Begin(540, 960);
    Engine::CanvasDrawer drawer;
    drawer.Draw(scene, painter, Engine::Camera::Main(scene));
    int found = 0;
    const auto& v = painter.Vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        const glm::vec2 centre = (v[i].position + v[i + 2].position) * 0.5f;
        if (v[i].fill.x > 0 && v[i].fill.x < 1 && glm::length(centre - at) < radius) ++found;
    }
    return found;
}

}  // namespace

// The player's circle fills at their feet while they wait to take a group; a room's circle lies
// empty inside its door while the room waits to be cleaned, fills during the cleaning and goes.
TEST(HotelLook, ProgressCirclesShowWhileThePlayerTakesAGroupAndWhileARoomWaitsAndIsCleaned) {
    PlayedHotel h;
    ASSERT_TRUE(h.Load());
    const Lodgecraft::CircleProgressUI* mine = h.Level().player.activator->circleProgressUI.Get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(Shown(*mine), 0.0f);
    ASSERT_TRUE(h.PlayUntil([&] { return Shown(*mine) > 0.99f && Fill(*mine) > 0.3f && Fill(*mine) < 0.9f; }, 300));
    const Engine::Camera* camera = Engine::Camera::Main(h.Scene());
    ASSERT_NE(camera, nullptr);
    const glm::vec3 feet = camera->WorldToScreenPoint(mine->transform().Position());
    EXPECT_GT(PartFilledQuadsNear(h.Scene(), glm::vec2(feet), 10), 0);

    const RoomParts* messy = nullptr;
    ASSERT_TRUE(h.PlayUntil(
        [&] {
            for (const RoomParts& r : h.Level().rooms) {
                if (r.cleaning && r.cleaning->IsMessy() && !r.cleaning->isCleaning) messy = &r;
            }
            return messy != nullptr;
        },
        300));
    const Lodgecraft::CircleProgressUI& circle = *messy->cleaning->circleProgressUI;
    ASSERT_TRUE(h.PlayUntil([&] { return Shown(circle) > 0.99f || messy->cleaning->isCleaning; }, 2));
    EXPECT_EQ(Fill(circle), 0.0f);
    ASSERT_TRUE(h.PlayUntil([&] { return messy->cleaning->isCleaning && Fill(circle) > 0.2f; }, 300));
    EXPECT_GT(Shown(circle), 0.99f);
    ASSERT_TRUE(h.PlayUntil([&] { return !messy->cleaning->IsMessy() && Shown(circle) == 0.0f; }, 60));
    EXPECT_GE(Fill(circle), 1.0f);
}

// A room is lit while it is cleaned, whoever cleans it. The player's body stays in the world while
// the character hides and is moved off the door's slot to the room's centre: that is not leaving.
TEST(HotelLook, ARoomStaysLitWhileThePlayerOrAStaffMemberCleansIt) {
    PlayedHotel h;
    {
        // The whole hotel bought and the staff hired, so that both kinds of cleaner come soon.
        Lodgecraft::Content::GameValues v(h.store, h.assets->values);
        v.firstZone->Set(true);
        v.firstRoom->Set(true);
        v.upgradeDesk->Set(true);
        for (const auto& flag : v.hiredStaff) flag->Set(true);
        v.money->Set(500);
        for (const auto& room : h.assets->level.rooms) h.store.SetInt(room.slotSaveName, 0);
        for (const auto& zone : h.assets->level.zones) {
            if (!zone.open) h.store.SetInt(zone.slot.saveName, 0);
        }
        h.store.Commit();
    }
    ASSERT_TRUE(h.Load());
    int cleaningFrames[2] = {0, 0};  // by staff, by the player
    int darkFrames[2] = {0, 0};
    ASSERT_TRUE(h.PlayUntil(
        [&] {
            for (const RoomParts& r : h.Level().rooms) {
                const Lodgecraft::CleanRoomController* c = r.cleaning.Get();
                const Lodgecraft::RoomLightController* light = r.light.Get();
                if (!c || !light || !c->isCleaning) continue;
                const int who = c->CleanerIsPlayer() ? 1 : 0;
                ++cleaningFrames[who];
                if (!light->IsLightOn()) ++darkFrames[who];
            }
            // Two whole cleanings of each kind, about.
            return cleaningFrames[0] > 600 && cleaningFrames[1] > 600;
        },
        600));
    EXPECT_EQ(darkFrames[0], 0) << "of " << cleaningFrames[0] << " frames of staff cleaning";
    EXPECT_EQ(darkFrames[1], 0) << "of " << cleaningFrames[1] << " frames of the player cleaning";
}

namespace {

// The tallest letter the window would paint inside `box` (screen pixels), with the box's height.
float TallestLetterIn(Engine::Scene& scene, glm::ivec2 screen, const Engine::Rect& box) {
    Engine::Painter2D painter;
    painter.Begin(screen.x, screen.y);
    Engine::CanvasDrawer drawer;
    drawer.Draw(scene, painter, Engine::Camera::Main(scene));
    float tallest = 0;
    const auto& v = painter.Vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        if (v[i].mode != 2) continue;
        const glm::vec2 lo = glm::min(v[i].position, v[i + 2].position), hi = glm::max(v[i].position, v[i + 2].position);
        const glm::vec2 centre = (lo + hi) * 0.5f;
        if (centre.x < box.min.x || centre.x > box.min.x + box.size.x || centre.y < box.min.y || centre.y > box.min.y + box.size.y) continue;
        tallest = std::max(tallest, hi.y - lo.y);
    }
    return tallest;
}

}  // namespace

// The upgrade menu is one layout scaled to fit the screen: its letters keep their size to the
// window's on every screen. On a landscape monitor, where the window is scaled down to fit the
// height, its texts were once painted at full size, out of their boxes and over each other.
TEST(HotelLook, TheUpgradeMenusLettersScaleWithItsWindowOnEveryScreen) {
    float ratio[2] = {};
    const glm::ivec2 screens[2] = {{540, 960}, {1920, 1080}};
    for (int i = 0; i < 2; ++i) {
        Lodgecraft::TestSupport::ShippedHotel hotel;
        ASSERT_TRUE(hotel.host.Load());
        hotel.host.Input().SetScreenSize(glm::vec2(screens[i]));
        hotel.MainCamera().SetScreenSize(screens[i].x, screens[i].y);
        auto& menu = *hotel.Level().menu.menu;
        menu.DisplayMenu(true, {});
        for (int f = 0; f < 90; ++f) hotel.host.Step();
        ASSERT_TRUE(menu.IsShown());
        const auto* card = hotel.Level().menu.panel->transform().Find("Window");
        ASSERT_NE(card, nullptr);
        const Engine::Rect box = card->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect();
        ASSERT_GT(box.size.y, 100.0f);
        ratio[i] = TallestLetterIn(hotel.host.GetScene(), screens[i], box) / box.size.y;
        EXPECT_GT(ratio[i], 0.0f) << screens[i].x << "x" << screens[i].y << ": no letters in the menu's window";
    }
    EXPECT_NEAR(ratio[1], ratio[0], 0.1f * ratio[0]) << "upright " << ratio[0] << ", landscape " << ratio[1] << " of the window's height";
}
