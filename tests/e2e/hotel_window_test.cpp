// The hotel in a real window (the offscreen video driver under ctest), as `lodgecraft` runs it:
// the game host on the window's input, dressed for the window, frames through the window runner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/WalkRecord.h"
#include "app/Options.h"
#include "app/window/WindowInputSource.h"
#include "app/window/WindowedGame.h"
#include "platform/display/WindowModeSwitch.h"
#include "app/window/WindowOverlays.h"
#include "platform/services/InterstitialPanel.h"
#include "audio/SettingsPanel.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/PrefabKit.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CharacterLooks.h"
#include "hotel/CleanRoomController.h"
#include "hotel/RoomController.h"
#include "idle_arcade/StuffBundleController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/widgets/Toggle.h"
#include "upgrades/UpgradeMenu.h"
#include "support/e2e/WindowTestKit.h"

using namespace LcTest;
using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::WindowedGame;
using Lodgecraft::App::WindowRunOptions;

namespace {

struct HotelInAWindow {
    Engine::MemoryStore store;  // a fresh save
    std::unique_ptr<WindowedGame> game;
    EventScript script;
    std::string error;
    // Frames before this game time go undrawn (the pictures that matter come later; a software
    // rasteriser makes drawing the slow part of a test).
    double drawFrom = 0;
    std::function<void()> everyFrame;

    // `before` plays on the save first (without a window), as an earlier game would have.
    HotelInAWindow(const std::string& screenshot, double after, const std::function<void(Engine::MemoryStore&)>& before = {},
                   glm::ivec2 size = {540, 960}, bool levelList = false) {
        WindowRunOptions o;
        o.window.width = size.x;
        o.window.height = size.y;
        o.window.hidden = true;
        o.sound = false;
        o.targetFps = 30;  // fixed steps of 1/30 s: fewer frames to draw on a software rasteriser
        o.screenshotPath = OutputPath(screenshot);
        o.screenshotAfter = after;
        std::vector<std::shared_ptr<const Lodgecraft::Content::ContentAssets>> assets;
        try {
            if (levelList) {
                assets = Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "");
            } else {
                assets.push_back(std::make_shared<const Lodgecraft::Content::ContentAssets>(
                    Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), "")));
            }
        } catch (const std::exception& e) {
            error = e.what();
            return;
        }
        if (before) before(store);
        game = WindowedGame::Open(o, store, assets, 1, Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        if (!game) return;
        // The screen's size is known from the first poll on; interface places are asked before it.
        game->Host().GetScene().GetSystem<Engine::Input>()->Poll(0);
        game->Runner().injectEvents = [this](double t, std::vector<Engine::WindowEvent>& out) { script.Feed(t, out); };
        game->Runner().beforeStep = [this](Engine::Scene& scene) {
            game->Runner().GetRenderSystem()->enabled = scene.GetTime().GameTimeExact() >= drawFrom - 0.1;
            if (everyFrame) everyFrame();
        };
    }
    Engine::Scene& Scene() { return game->Host().GetScene(); }
    glm::vec2 Screen(const glm::vec3& world) const {
        return glm::vec2(game->Dressing().camera->WorldToScreenPoint(world));
    }
    Engine::Bitmap Screenshot() const {
        Engine::Bitmap image;
        std::string why;
        EXPECT_TRUE(Engine::Bitmap::ReadPng(game->Runner().Options().screenshotPath, image, &why)) << why;
        return image;
    }
};

}  // namespace

TEST(HotelWindow, OnAFreshSaveADragWalksThePlayerAndTheScreenshotShowsHotelPlayerAndMoneyCounter) {
    HotelInAWindow h("hotel_walk.png", 1e9);
    ASSERT_TRUE(h.game) << h.error;
    h.drawFrom = 1e9;
    Engine::GameObject* body = h.game->Level().player.body.Get();
    ASSERT_NE(body, nullptr);
    const auto& values = *h.game->Level().values;
    const int startMoney = values.money->Get();
    EXPECT_FALSE(values.firstZone->Get());  // a fresh save: the introduction plays first
    // Once the introduction hands the player over, press in the lower half and drag up the screen:
    // the player walks away from the camera (+Z). The picture is taken 2.5 s later.
    glm::vec3 start(0);
    double dragAt = -1, shotAt = -1;
    bool shotTaken = false;
    Engine::RenderSystem* render = h.game->Runner().GetRenderSystem();
    h.everyFrame = [&] {
        const double t = h.Scene().GetTime().GameTimeExact();
        if (dragAt < 0 && values.firstZone->Get() && !values.isBlockInputPlayer->Get()) {
            dragAt = t + 0.2;
            shotAt = dragAt + 2.5;
            h.drawFrom = shotAt - 0.2;
            start = body->transform().Position();
            h.script.Drag(dragAt, {270, 300}, {270, 440}, 0.25, dragAt + 1.7);
        }
        if (shotAt > 0 && t >= shotAt && !shotTaken) {
            render->RequestScreenshot(h.game->Runner().Options().screenshotPath);
            shotTaken = true;
        } else if (shotTaken) {
            h.game->Runner().GetWindow().RequestClose();
        }
    };

    const auto result = h.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_GT(dragAt, 0) << "the introduction never handed the player over";
    ASSERT_TRUE(render->LastScreenshotSaved());
    EXPECT_LT(dragAt, 12);  // the introduction is short

    const glm::vec3 end = body->transform().Position();
    EXPECT_GT(end.z - start.z, 4.0f) << "the player walked " << end.z - start.z << " m";
    EXPECT_LT(std::abs(end.x - start.x), 1.0f);

    const Engine::Bitmap image = h.Screenshot();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // The camera follows the player: in the middle of the picture, in the player's blue.
    const glm::vec2 playerAt = h.Screen(h.game->Level().player.character->transform().Position() + glm::vec3(0, 1.0f, 0));
    EXPECT_NEAR(playerAt.x, 270, 80);
    EXPECT_NEAR(playerAt.y, 480, 200);
    const glm::vec4 blue = Lodgecraft::CharacterLooks::Player().body;
    EXPECT_LT(ClosestNear(image, playerAt, 12, blue), 0.12f) << "at " << playerAt.x << " " << playerAt.y;
    // Bare lobby floor behind the player, to its right.
    const glm::vec2 floorAt = h.Screen(end + glm::vec3(1.5f, 0, -2.5f));
    ASSERT_GT(floorAt.y, 0);
    const glm::vec4 floor = Around(image, floorAt);
    EXPECT_LT(Distance(floor, Lodgecraft::Content::PrefabKit::kFloor), 0.15f) << floor.r << " " << floor.g << " " << floor.b;
    EXPECT_GT(ClosestNear(image, floorAt, 6, blue), 0.4f);
    // The money counter at the top: a white pill with a gold coin on its left, counting the money.
    const Engine::Rect counter = h.game->Dressing().hud.moneyCounter->GetRectTransform()->ScreenRect();
    EXPECT_GT(counter.min.y, 960 * 0.85f);
    const glm::vec4 pill = Around(image, {counter.min.x + counter.size.x * 0.36f, counter.min.y + counter.size.y * 0.2f});
    EXPECT_GT(pill.r + pill.g + pill.b, 2.7f) << pill.r << " " << pill.g << " " << pill.b;
    const glm::vec4 coin = Around(image, {counter.min.x + counter.size.y * 0.5f, counter.min.y + counter.size.y * 0.5f});
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_LT(coin.b, 0.45f);
    EXPECT_EQ(h.game->Dressing().hud.moneyText->GetText(), std::to_string(startMoney));
    // The walk took the hint away.
    EXPECT_FALSE(h.game->Dressing().hud.hint->gameObject().ActiveSelf());
}

// A save played only headless (by the autoplay, for half a minute) opened in the window, in the
// first hotel and in the second (started there, as `--level 2` does): its player has walked, so no
// walk hint. It once showed as on a fresh save, since only a walk in the window noted it.
class WalkHintAfterHeadless : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(HotelWindow, WalkHintAfterHeadless, ::testing::Values(1, 2),
                         [](const auto& info) { return "Hotel" + std::to_string(info.param); });

TEST_P(WalkHintAfterHeadless, ASavePlayedOnlyHeadlessShowsNoWalkHint) {
    const int hotel = GetParam();
    HotelInAWindow h("unused.png", 1e9, [&](Engine::MemoryStore& store) {
        if (hotel == 2) store.SetInt("PLAYER_ACHIEVED_LEVEL", 0);  // the first hotel counts as won
        Lodgecraft::App::GameHost host(store, Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), ""), 3);
        ASSERT_TRUE(host.Load());
        ASSERT_EQ(host.Level()->assets->level.level, hotel);
        AutoplayDriver driver(*host.Level(), host.Input());
        while (host.GameSeconds() < 30) {
            driver.Update();
            host.Step();
        }
    }, {540, 960}, true);
    ASSERT_TRUE(h.game) << h.error;
    ASSERT_EQ(h.game->Level().assets->level.level, hotel);
    h.drawFrom = 1e9;
    bool everShown = false;
    int frames = 0;
    h.everyFrame = [&] {
        // Before each frame from the second on: what the frame before drew.
        if (frames++ > 0) everShown = everShown || h.game->Dressing().hud.hint->gameObject().ActiveSelf();
        if (h.Scene().GetTime().GameTimeExact() > 1.5) h.game->Runner().GetWindow().RequestClose();
    };
    const auto result = h.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_GT(frames, 30);
    EXPECT_EQ(h.store.GetInt(Lodgecraft::App::WalkRecord::kKey, 0), 1);
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(h.game->Level().values->isBlockInputPlayer->Get()) << "the player could not steer, which hides the hint anyway";
}

// The player against the far (north) wall of a wing and against the near (south) wall of the
// lobby, upright and landscape: once the money counter covered the top of the screen and the
// advertising banner the bottom, and the player stood under them there. The feet and the head show
// between the two, inside the screen.
TEST(HotelWindow, APlayerByTheFarOrTheNearWallIsSeenClearOfTheCounterAndTheBanner) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1920, 1080)}) {
        for (const bool far : {true, false}) {
            HotelInAWindow h("unused.png", 1e9, [](Engine::MemoryStore& store) {
                store.SetInt("FirstZonePassed", 1);  // past the introduction: no camera flights
                store.SetInt("FirstRoomPassed", 1);
            }, size);
            ASSERT_TRUE(h.game) << h.error;
            h.drawFrom = 4.2;  // the camera takes the window's shape from the frames it draws
            auto& level = h.game->Level();
            const auto& floors = level.assets->level.floors;
            const auto& east = floors.at(1);
            const auto& lobby = floors.at(0);
            ASSERT_EQ(east.name, "EastWing");
            const glm::vec3 wall = far ? glm::vec3(0.5f * (east.min.x + east.max.x), 0, east.max.y - 0.45f)
                                       : glm::vec3(0.5f * (lobby.min.x + 0.0f), 0, lobby.min.y + 0.45f);
            bool placed = false;
            h.everyFrame = [&] {
                if (!placed) level.player.controller->TeleportTo(wall, glm::quat(1, 0, 0, 0));
                placed = true;
                if (h.Scene().GetTime().GameTimeExact() > 4.5) h.game->Runner().GetWindow().RequestClose();
            };
            const auto result = h.game->Run();
            ASSERT_EQ(result.exitCode, 0) << result.error;
            const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) + (far ? ", far wall" : ", near wall");
            ASSERT_EQ(h.game->Dressing().camera->ScreenSize(), size);
            const glm::vec3 at = level.player.body->transform().Position();
            EXPECT_LT(glm::length(at - wall), 1.0f) << where << ": the player did not stay by the wall";
            const float below = h.game->Dressing().hud.moneyCounter->GetRectTransform()->ScreenRect().min.y;
            const auto* ads = h.Scene().GetSystem<Engine::AdvertisingRuntime>();
            ASSERT_TRUE(ads && ads->Banner().visible) << where;
            const Engine::Rect banner = ads->Banner().ScreenRect(glm::vec2(size), Lodgecraft::App::WindowOverlays::PixelsPerUnit(glm::vec2(size)));
            const float above = banner.min.y + banner.size.y;
            ASSERT_GT(below, above);
            for (const float up : {0.0f, 1.8f}) {
                const glm::vec2 p = h.Screen(at + glm::vec3(0, up, 0));
                const char* part = up > 0 ? "head" : "feet";
                EXPECT_LT(p.y, below) << where << ": " << part << " at " << p.y << " px, the counter's bottom at " << below << " px";
                EXPECT_GT(p.y, above) << where << ": " << part << " at " << p.y << " px, the banner's top at " << above << " px";
                EXPECT_GT(p.x, 0.0f);
                EXPECT_LT(p.x, static_cast<float>(size.x));
            }
        }
    }
}

// The upgrade menu open, upright and landscape: on a landscape monitor the money counter once lay
// over its title and the banner over its last row of hires. Its window fits between the two.
TEST(HotelWindow, TheOpenUpgradeMenuFitsBetweenTheMoneyCounterAndTheBanner) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1920, 1080)}) {
        const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y);
        HotelInAWindow h("unused.png", 1e9, [](Engine::MemoryStore& store) {
            store.SetInt("FirstZonePassed", 1);
            store.SetInt("FirstRoomPassed", 1);
        }, size);
        ASSERT_TRUE(h.game) << h.error;
        h.drawFrom = 4.2;
        auto& level = h.game->Level();
        bool opened = false;
        h.everyFrame = [&] {
            const double t = h.Scene().GetTime().GameTimeExact();
            if (!opened && t > 0.5) level.menu.menu->DisplayMenu(true, {});
            opened = opened || t > 0.5;
            if (t > 4.5) h.game->Runner().GetWindow().RequestClose();
        };
        const auto result = h.game->Run();
        ASSERT_EQ(result.exitCode, 0) << result.error;
        ASSERT_TRUE(level.menu.menu->IsShown()) << where;
        const auto* ads = h.Scene().GetSystem<Engine::AdvertisingRuntime>();
        ASSERT_TRUE(ads && ads->Banner().visible) << where;
        const Engine::Rect banner = ads->Banner().ScreenRect(glm::vec2(size), Lodgecraft::App::WindowOverlays::PixelsPerUnit(glm::vec2(size)));
        const Engine::Rect counter = h.game->Dressing().hud.moneyCounter->GetRectTransform()->ScreenRect();
        const Engine::Transform* card = level.menu.panel->transform().Find("Window");
        ASSERT_NE(card, nullptr);
        const Engine::Rect window = card->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_GE(window.min.y, banner.min.y + banner.size.y) << where << ": the banner covers the menu's bottom";
        EXPECT_LE(window.min.y + window.size.y, counter.min.y) << where << ": the money counter covers the menu's top";
        EXPECT_GT(window.size.y, 0.6f * static_cast<float>(size.y)) << where << ": the menu came out small";
    }
}

TEST(HotelWindow, TheSettingsPanelOpensOverTheHotelAndItsSwitchesReachTheSave) {
    HotelInAWindow h("hotel_settings.png", 1.5);
    ASSERT_TRUE(h.game) << h.error;
    h.drawFrom = 1.3;
    const auto& settings = h.game->Dressing().settings;
    const auto centre = [](const Engine::Component& c) {
        const Engine::Rect r = c.GetComponent<Engine::RectTransform>()->ScreenRect();
        return r.min + r.size * 0.5f;
    };
    const glm::vec2 gear = centre(*settings.gearButton);
    const glm::vec2 music = centre(*settings.musicToggle);
    h.script.Add(0.3, Pointer(Engine::WindowEventType::MouseDown, gear));
    h.script.Add(0.4, Pointer(Engine::WindowEventType::MouseUp, gear));
    h.script.Add(0.8, Pointer(Engine::WindowEventType::MouseDown, music));
    h.script.Add(0.9, Pointer(Engine::WindowEventType::MouseUp, music));
    const glm::vec3 start = h.game->Level().player.body->transform().Position();

    const auto result = h.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(settings.panel->IsOpen());
    EXPECT_FALSE(settings.musicToggle->IsOn());
    EXPECT_EQ(h.store.GetInt("AudioPreference__BGM_ON", -1), 0);
    EXPECT_FLOAT_EQ(*h.game->Dressing().mixer->GetFloat("BGM_Volume"), -80.0f);
    // Clicking the interface never walked the player.
    EXPECT_LT(glm::length(h.game->Level().player.body->transform().Position() - start), 0.05f);
    const Engine::Bitmap image = h.Screenshot();
    const glm::vec4 window = Around(image, {270, 480 - 150});
    EXPECT_LT(Distance(window, glm::vec4(0.96f, 0.93f, 0.86f, 1)), 0.1f) << window.r << " " << window.g << " " << window.b;
}

// Esc backs out of what is open before it pauses: the settings panel, then the upgrade menu, and
// only with nothing open does it pause (and again, play on).
TEST(HotelWindow, EscClosesTheSettingsPanelAndTheUpgradeMenuBeforeItPauses) {
    HotelInAWindow h("hotel_escape.png", 2.5);
    ASSERT_TRUE(h.game) << h.error;
    h.drawFrom = 2.4;
    const auto& settings = h.game->Dressing().settings;
    const Engine::Rect gearRect = settings.gearButton->GetComponent<Engine::RectTransform>()->ScreenRect();
    const glm::vec2 gear = gearRect.min + gearRect.size * 0.5f;
    UpgradeMenu* menu = h.game->Level().menu.menu.Get();
    ASSERT_NE(menu, nullptr);
    h.script.byFrame = true;
    h.script.Add(9, Pointer(Engine::WindowEventType::MouseDown, gear));
    h.script.Add(12, Pointer(Engine::WindowEventType::MouseUp, gear));
    h.script.Add(21, EscapeKey());
    h.script.Add(45, EscapeKey());
    h.script.Add(54, EscapeKey());
    h.script.Add(60, EscapeKey());
    int frame = 0;
    bool settingsOpened = false, settingsClosedByEsc = false, menuClosedByEsc = false, pausedWithNothingOpen = false;
    std::vector<bool> pauses;
    h.game->Runner().OnPauseChanged.Subscribe([&](bool paused) { pauses.push_back(paused); });
    h.everyFrame = [&] {
        ++frame;  // the frame whose events were just read
        if (frame == 20) settingsOpened = settings.panel->IsOpen();
        if (frame == 23) settingsClosedByEsc = !settings.panel->IsOpen() && !h.game->Runner().IsPaused();
        if (frame == 30) menu->DisplayMenu(true, {});
        if (frame == 47) menuClosedByEsc = !menu->IsShown() && !h.game->Runner().IsPaused();
        if (frame == 56) pausedWithNothingOpen = h.game->Runner().IsPaused();
    };
    const auto result = h.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(settingsOpened);
    EXPECT_TRUE(settingsClosedByEsc);
    EXPECT_TRUE(menuClosedByEsc);
    EXPECT_TRUE(pausedWithNothingOpen);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(h.game->Runner().IsPaused());
}

namespace {

// Puts the main camera over a point for a picture, after the game's cameras have moved it (it is
// added after the camera system, so its hook runs later in the frame).
class ShotCamera final : public Engine::SceneSystem {
public:
    std::optional<glm::vec3> over;
    void OnAfterLateUpdate(Engine::Scene& scene) override {
        Engine::Camera* camera = Engine::Camera::Main(scene);
        if (!camera || !over) return;
        camera->transform().SetPosition(*over + glm::vec3(0, 16, -10.5f));
        camera->transform().LookAt(*over);
    }
};

}  // namespace

// Plays the hotel by itself, undrawn, and draws a picture at each moment worth seeing: the
// introduction of a fresh game (as its camera shows it), a couple in bed during a stay, a room's
// money pile after its stay, a room being cleaned (from above the room), the upgrade menu open.
TEST(HotelWindow, AutoplayScreenshotsOfTheIntroductionAStayAMoneyPileACleaningAndTheUpgradeMenu) {
    HotelInAWindow h("unused.png", 1e9);
    ASSERT_TRUE(h.game) << h.error;
    auto& level = h.game->Level();
    Engine::RenderSystem* render = h.game->Runner().GetRenderSystem();
    ASSERT_NE(render, nullptr);
    auto& shotCamera = h.Scene().AddSystem<ShotCamera>();
    AutoplayDriver driver(level, h.game->Host().Input());
    h.game->Runner().InputSwitch()->UseHostSource(true);

    struct Shot {
        std::string file;
        bool taken = false;
    };
    Shot intro{"hotel_introduction.png"}, stay{"hotel_stay.png"}, pile{"hotel_pile.png"}, cleaning{"hotel_cleaning.png"},
        menu{"hotel_upgrade_menu.png"};
    double menuOpenedAt = -1;
    double stayingSince = -1, cleaningSince = -1;
    int pending = 0;  // frames until the requested picture is drawn
    Shot* shooting = nullptr;
    const auto take = [&](std::optional<glm::vec3> over, Shot& shot) {
        shotCamera.over = over;
        render->enabled = true;
        render->RequestScreenshot(OutputPath(shot.file));
        shooting = &shot;
        pending = 2;
    };
    h.game->Runner().beforeStep = [&](Engine::Scene& scene) {
        driver.Update();
        const double t = scene.GetTime().GameTimeExact();
        if (shooting) {
            if (--pending > 0) return;
            shooting->taken = render->LastScreenshotSaved();
            shooting = nullptr;
            shotCamera.over.reset();
            render->enabled = false;
            if (menu.taken) h.game->Runner().GetWindow().RequestClose();
            return;
        }
        render->enabled = false;
        // Last, the upgrade menu as the desk opens it, once it has faded in.
        if (intro.taken && stay.taken && pile.taken && cleaning.taken) {
            if (menuOpenedAt < 0 && level.menu.menu) {
                level.menu.menu->DisplayMenu(true, {});
                menuOpenedAt = t;
            }
            if (menuOpenedAt >= 0 && t - menuOpenedAt > 0.5) return take(std::nullopt, menu);
            return;
        }
        // The camera rests on the first room to buy, its guide path drawn.
        if (!intro.taken && t >= 4.2) return take(std::nullopt, intro);
        for (const auto& room : level.rooms) {
            const glm::vec3 at = room.room ? room.room->transform().Position() : glm::vec3(0);
            if (!stay.taken && room.stay && room.stay->IsPlaying()) {
                if (stayingSince < 0) stayingSince = t;
                if (t - stayingSince > 4.5) return take(at, stay);
            }
            if (!pile.taken && room.pile && room.pile->TotalValue() > 0 && !room.pile->IsAddingStuff()) return take(at, pile);
            if (!cleaning.taken && room.cleaning && room.cleaning->isCleaning) {
                if (cleaningSince < 0) cleaningSince = t;
                if (t - cleaningSince > 1.2) return take(at, cleaning);
            }
        }
    };
    const auto result = h.game->Runner().Run(h.Scene(), nullptr);
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(intro.taken);
    EXPECT_TRUE(stay.taken);
    EXPECT_TRUE(pile.taken);
    EXPECT_TRUE(cleaning.taken);
    EXPECT_TRUE(menu.taken);
    EXPECT_LT(result.gameSeconds, 150);
}

TEST(HotelWindow, TheAdvertisingBannerIsDrawnAtTheBottomAndAPressOnItIsNotTheGames) {
    HotelInAWindow h("hotel_banner.png", 4.5);
    ASSERT_TRUE(h.game) << h.error;
    h.drawFrom = 4.3;
    auto* ads = h.Scene().GetSystem<Engine::AdvertisingRuntime>();
    ASSERT_NE(ads, nullptr);
    // A press held on the banner for a second, once the runtime is up, with a drag that would walk.
    h.script.Add(3.0, Pointer(Engine::WindowEventType::MouseDown, {270, 20}));
    h.script.Add(3.2, Pointer(Engine::WindowEventType::MouseMove, {270, 200}));
    h.script.Add(4.0, Pointer(Engine::WindowEventType::MouseUp, {270, 200}));
    bool steered = false;
    h.everyFrame = [&] { steered = steered || h.game->Level().player.joystickData->Dragging(); };
    const glm::vec3 start = h.game->Level().player.body->transform().Position();
    const auto result = h.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_TRUE(ads->Banner().visible);
    EXPECT_FALSE(steered);
    EXPECT_LT(glm::length(h.game->Level().player.body->transform().Position() - start), 0.05f);
    const Engine::Bitmap image = h.Screenshot();
    const Engine::Rect banner = ads->Banner().ScreenRect({540, 960}, 1);
    EXPECT_NEAR(banner.min.y, 0, 1e-3);
    const glm::vec4 white = Around(image, {banner.min.x + banner.size.x * 0.8f, banner.min.y + banner.size.y * 0.5f});
    EXPECT_GT(white.r + white.g + white.b, 2.8f);
}

TEST(HotelWindow, F11AndAltEnterFillTheDisplayWithThePictureAndPressingAgainRestoresTheWindow) {
    struct Key {
        const char* name;
        int scanCode;
        int modifiers;
    };
    for (const Key key : {Key{"F11", 68, 0}, Key{"Alt+Enter", 40, Engine::kModAlt}}) {
        HotelInAWindow h("hotel_fullscreen.png", 1e9);
        ASSERT_TRUE(h.game) << h.error;
        Engine::WindowEvent press;
        press.type = Engine::WindowEventType::KeyDown;
        press.scanCode = key.scanCode;
        press.modifiers = key.modifiers;
        h.script.Add(0.5, press);
        h.script.Add(1.5, press);
        glm::ivec2 during(0), after(0), cameraDuring(0), cameraAfter(0);
        h.everyFrame = [&] {
            const double t = h.Scene().GetTime().GameTimeExact();
            // Only the frames looked at are drawn (a software rasteriser makes drawing the slow part).
            h.game->Runner().GetRenderSystem()->enabled = (t > 1.1 && t < 1.4) || t > 2.1;
            const glm::ivec2 size = h.game->Runner().GetWindow().DrawableSize();
            const glm::ivec2 drawn = h.game->Dressing().camera->ScreenSize();
            if (t > 1.2 && t < 1.4) during = size, cameraDuring = drawn;
            if (t > 2.2) {
                after = size;
                cameraAfter = drawn;
                h.game->Runner().GetWindow().RequestClose();
            }
        };
        const auto result = h.game->Run();
        ASSERT_EQ(result.exitCode, 0) << result.error;
        EXPECT_NE(during, glm::ivec2(540, 960)) << key.name << ": the window did not cover the display";
        EXPECT_GT(during.x, 0);
        // The picture is drawn at the size the window has.
        EXPECT_EQ(cameraDuring, during) << key.name;
        EXPECT_EQ(after, glm::ivec2(540, 960)) << key.name << ": pressing again did not restore the window";
        EXPECT_EQ(cameraAfter, after) << key.name;
        EXPECT_FALSE(h.game->Runner().ModeSwitch().IsFullscreen());
    }
}

TEST(HotelWindow, TheInterstitialsCloseButtonSitsOverNoButtonOfTheGame) {
    HotelInAWindow h("hotel_close_button.png", 1e9);
    ASSERT_TRUE(h.game) << h.error;
    h.drawFrom = 1e9;
    h.everyFrame = [&] {
        if (h.Scene().GetTime().GameTimeExact() > 0.2) h.game->Runner().GetWindow().RequestClose();
    };
    ASSERT_EQ(h.game->Run().exitCode, 0);
    const glm::vec2 size(h.game->Runner().GetWindow().DrawableSize());
    const Engine::Rect close = Engine::InterstitialPanel::CloseButtonRect(size, Lodgecraft::App::WindowOverlays::PixelsPerUnit(size));
    const Engine::Button* gear = h.game->Dressing().settings.gearButton.Get();
    ASSERT_NE(gear, nullptr);
    const Engine::Rect g = gear->GetComponent<Engine::RectTransform>()->ScreenRect();
    const bool overlap = close.min.x < g.min.x + g.size.x && g.min.x < close.min.x + close.size.x && close.min.y < g.min.y + g.size.y &&
                         g.min.y < close.min.y + close.size.y;
    EXPECT_FALSE(overlap) << "close at " << close.min.x << ", " << close.min.y << "; gear at " << g.min.x << ", " << g.min.y;
    // Nor over the money counter at the top.
    const Engine::Rect c = h.game->Dressing().hud.moneyCounter->GetRectTransform()->ScreenRect();
    EXPECT_TRUE(close.min.x + close.size.x < c.min.x || close.min.x > c.min.x + c.size.x);
}
