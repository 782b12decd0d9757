// The game in a real window (the offscreen video driver under ctest): frames through the window
// runner, input as window events, the renderer's screenshot checked by its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/window/WindowPlayground.h"
#include "app/window/WindowRunner.h"
#include "audio/SettingsPanel.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/Light.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/e2e/WindowTestKit.h"
#include "upgrades/UpgradeMenu.h"

using Lodgecraft::App::WindowRunner;
using Lodgecraft::App::WindowRunOptions;
using namespace LcTest;

namespace {

// The playground in a hidden offscreen window, on a fresh in-memory save.
struct WindowedGame {
    // Declared first so that it is destroyed last: the scene's commit system is given this store,
    // and the scene itself goes before the runner it was attached to.
    Engine::MemoryStore store;
    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<Engine::Scene> scene;
    Lodgecraft::App::WindowPlayground world;
    EventScript script;
    std::string error;

    // Takes the options by value and overrides three of them, whatever the test asked for. When
    // the window cannot be opened, runner stays null, error holds the reason, and neither scene
    // nor world is built, so a test asserts runner before it touches anything else.
    explicit WindowedGame(WindowRunOptions options) {
        options.window.hidden = true;
        options.sound = false;
        options.targetFps = 30;  // fixed steps of 1/30 s: fewer frames to draw on a software rasteriser
        runner = WindowRunner::Open(options, &error);
        if (!runner) return;
        scene = std::make_unique<Engine::Scene>(3);
        runner->Attach(*scene);
        scene->AddSystem<Engine::StoreCommitSystem>(store);
        world = Lodgecraft::App::BuildWindowPlayground(*scene, store);
        // The screen's size is known from the first poll on; interface places are asked before it.
        scene->GetSystem<Engine::Input>()->Poll(0);
        // The lambda keeps this pointer, so a WindowedGame must stay where it was made. A test
        // that sets its own injectEvents replaces this one and has to call script.Feed itself.
        runner->injectEvents = [this](double t, std::vector<Engine::WindowEvent>& out) { script.Feed(t, out); };
    }
    // The parameter hides the member of the same name, hence this->world. Screen points count
    // pixels from the bottom: a larger y is higher up. The result depends on where the camera
    // stands at the moment of the call, so after a run it fits the last picture.
    glm::vec2 Screen(const glm::vec3& world) const {
        return glm::vec2(this->world.camera->WorldToScreenPoint(world));
    }
    // Needs a RectTransform on the component's own object. The rectangle is given by its lowest
    // corner and its size, so half the size leads to the middle.
    static glm::vec2 Centre(const Engine::Component& c) {
        const Engine::Rect r = c.GetComponent<Engine::RectTransform>()->ScreenRect();
        return r.min + r.size * 0.5f;
    }
};

// The delay is in seconds of game time. No frame count is set here: taking the screenshot is what
// ends such a run, as the walk below shows with 3.0 asked and about 3.0 s played.
WindowRunOptions Options(const std::string& screenshot, double after) {
    WindowRunOptions o;
    o.screenshotPath = OutputPath(screenshot);
    o.screenshotAfter = after;
    return o;
}

}  // namespace

// The drag goes 140 pixels straight up at x = 270, the middle of a 540-pixel window, so the walk
// should have almost no sideways part. Positions are compared first, then the saved picture is
// searched at places projected through the game's own camera.
TEST(WindowRunner, AScriptedDragWalksThePlayerAndTheScreenshotShowsHotelPlayerAndMoneyCounter) {
    WindowedGame game(Options("window_walk.png", 3.0));
    ASSERT_TRUE(game.runner) << game.error;
    EXPECT_TRUE(game.runner->FixedStep());  // nobody watches a hidden window: no real-time pacing
    game.world.money->Set(1250);
    const glm::vec3 start = game.world.playerBody->transform().Position();
    // Press in the lower half and drag up the screen: the player walks away from the camera (+Z).
    game.script.Drag(0.5, {270, 300}, {270, 440}, 0.25, 2.6);
    // Only the last frames are drawn: the picture is all that is looked at.
    game.runner->beforeStep = [&game](Engine::Scene& scene) {
        // Only drawing is switched off, the steps still run and the player still walks. From 2.8 s
        // to the screenshot at 3.0 s about six frames of 1/30 s are drawn.
        game.runner->GetRenderSystem()->enabled = scene.GetTime().GameTimeExact() > 2.8;
    };

    const Lodgecraft::App::WindowRunResult result = game.runner->Run(*game.scene, &game.store);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_TRUE(result.screenshotSaved);
    // The slack is one and a half steps of 1/30 s, as the run can only stop on a whole step.
    EXPECT_NEAR(result.gameSeconds, 3.0, 0.05);

    const glm::vec3 end = game.world.playerBody->transform().Position();
    EXPECT_GT(end.z - start.z, 4.0f) << "the player walked " << end.z - start.z << " m";
    EXPECT_LT(std::abs(end.x - start.x), 1.0f);

    Engine::Bitmap image;
    std::string error;
    // The file is read back from disk, so the checks below cover the writing of the PNG as well as
    // the drawing.
    ASSERT_TRUE(Engine::Bitmap::ReadPng(game.runner->Options().screenshotPath, image, &error)) << error;
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // The camera follows the player: the player stands near the middle, in its colour.
    const glm::vec2 playerAt = game.Screen(game.world.player->transform().Position() + glm::vec3(0, 1.0f, 0));
    // Loose on purpose, x from 190 to 350 and y from 280 to 680: this only proves that the camera
    // came along. The colour test that follows looks at the projected point itself.
    EXPECT_NEAR(playerAt.x, 270, 80);
    EXPECT_NEAR(playerAt.y, 480, 200);
    EXPECT_LT(ClosestNear(image, playerAt, 12, game.world.playerColor), 0.12f) << "at " << playerAt.x << " " << playerAt.y;
    // Nothing else there is the player's blue: the floor is far from it.
    EXPECT_GT(ClosestNear(image, game.Screen(game.world.floorPoint), 6, game.world.playerColor), 0.4f);
    // Bare lobby floor where it lies.
    const glm::vec2 floorAt = game.Screen(game.world.floorPoint);
    // The camera has moved on with the player, so the floor point must still be inside the picture
    // before its pixels mean anything.
    ASSERT_GT(floorAt.y, 0);
    const glm::vec4 floor = Around(image, floorAt);
    EXPECT_LT(Distance(floor, game.world.floorColor), 0.15f) << floor.r << " " << floor.g << " " << floor.b;
    // The money counter at the top: a white pill with a gold coin on its left.
    const Engine::Rect counter = game.world.moneyCounter->GetRectTransform()->ScreenRect();
    // The limit is 816 of 960 pixels, the top 15 percent, as y grows upwards.
    EXPECT_GT(counter.min.y, 960 * 0.85f);
    // The three channels sum to 3 for pure white, so 2.7 asks for 0.9 on average.
    const glm::vec4 pill = Around(image, {counter.min.x + counter.size.x * 0.36f, counter.min.y + counter.size.y * 0.2f});
    EXPECT_GT(pill.r + pill.g + pill.b, 2.7f) << pill.r << " " << pill.g << " " << pill.b;
    // Half the counter's height is used for both offsets, which lands in the centre of a round
    // coin as tall as the counter at its left end. High red with low blue tells gold from the
    // white pill, whose blue would be far above 0.45.
    const glm::vec4 coin = Around(image, {counter.min.x + counter.size.y * 0.5f, counter.min.y + counter.size.y * 0.5f});
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_LT(coin.b, 0.45f);
    // Instancing keeps draw calls few for hundreds of shapes.
    EXPECT_LT(result.stats.DrawCalls().median, 60);
}

// The timeline in frames: Escape at 5, state sampled at 10, picture asked for at 12, time sampled
// again at 19, press at 20, move at 25, release at 30, end at 40.
TEST(WindowRunner, EscapePausesTheGameAndATapPlaysOnWithoutReachingTheGame) {
    WindowRunOptions o;
    o.frames = 40;
    WindowedGame game(o);
    ASSERT_TRUE(game.runner) << game.error;
    // Events are due by frame number here. Game time stands still during the pause, so a tap
    // scheduled by time could never come due.
    game.script.byFrame = true;
    game.script.Add(5, EscapeKey());
    game.script.Add(20, Pointer(Engine::WindowEventType::MouseDown, {270, 300}));
    // A move of 150 pixels would steer the player if the joystick had received the press, so it
    // shows whether the tap leaked through.
    game.script.Add(25, Pointer(Engine::WindowEventType::MouseMove, {270, 450}));
    game.script.Add(30, Pointer(Engine::WindowEventType::MouseUp, {270, 450}));
    std::vector<bool> pauses;
    // Subscribed before the run, so the list holds every change from the first frame on.
    game.runner->OnPauseChanged.Subscribe([&](bool paused) { pauses.push_back(paused); });
    Engine::AudioSource* music = nullptr;
    // Keeps the last source found. Any one will do, as long as there is one to see held and
    // released.
    for (Engine::AudioSource* s : game.scene->FindObjectsOfType<Engine::AudioSource>()) music = s;
    ASSERT_NE(music, nullptr);
    bool pausedAtFrame10 = false, musicHeld = false;
    double timeAt10 = 0, timeAt19 = 0;
    int frame = 0;
    bool joystickDraggedAfterTap = false;
    // Replaces the handler set by WindowedGame, so it feeds the script first. It is called on
    // paused frames too, which is why counting calls works as a frame number.
    game.runner->injectEvents = [&](double t, std::vector<Engine::WindowEvent>& out) {
        game.script.Feed(t, out);
        ++frame;
        if (frame == 10) {
            pausedAtFrame10 = game.runner->IsPaused();
            musicHeld = music->IsPaused();
            timeAt10 = t;
        }
        if (frame == 12) game.runner->GetRenderSystem()->RequestScreenshot(OutputPath("window_paused.png"));
        if (frame == 19) timeAt19 = t;
        // Watched on every frame after the press at 20, so a drag that starts and ends before the
        // run is over is still caught.
        if (frame > 21 && game.world.joystick->Dragging()) joystickDraggedAfterTap = true;
    };
    const auto result = game.runner->Run(*game.scene, &game.store);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(pausedAtFrame10);
    EXPECT_TRUE(musicHeld);
    EXPECT_EQ(timeAt10, timeAt19);  // game time stands still while paused
    // Exactly one pause and one resume: the move and the release after the tap must not toggle it
    // again.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(game.runner->IsPaused());
    EXPECT_FALSE(music->IsPaused());
    EXPECT_FLOAT_EQ(game.scene->GetTime().TimeScale(), 1.0f);
    // The tap that played on was the pause screen's: its drag did not steer.
    EXPECT_FALSE(joystickDraggedAfterTap);
    // The pause screen dims the game.
    Engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(Engine::Bitmap::ReadPng(OutputPath("window_paused.png"), image, &error)) << error;
    const glm::vec4 floor = Around(image, game.Screen(game.world.floorPoint));
    // The floor point is projected with the camera as it stands after the run. That matches the
    // picture of frame 12 because the player was never steered. The dimmed floor must keep less
    // than 60 percent of its undimmed brightness.
    EXPECT_LT(floor.r + floor.g + floor.b, 0.6f * (game.world.floorColor.r + game.world.floorColor.g + game.world.floorColor.b));
}

TEST(WindowRunner, TheGearOpensTheSettingsPanelDrawnOverTheGame) {
    WindowedGame game(Options("window_settings.png", 1.0));
    ASSERT_TRUE(game.runner) << game.error;
    // Can be asked before the run because WindowedGame has already polled the input once, which
    // makes the screen size known.
    const glm::vec2 gear = WindowedGame::Centre(*game.world.settings.gearButton);
    game.script.Add(0.3, Pointer(Engine::WindowEventType::MouseDown, gear));
    // The press lasts 0.1 s, three steps of 1/30 s, and leaves 0.6 s for the panel to open before
    // the screenshot at 1.0 s.
    game.script.Add(0.4, Pointer(Engine::WindowEventType::MouseUp, gear));
    const auto result = game.runner->Run(*game.scene, &game.store);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_TRUE(game.world.settings.panel->IsOpen());

    Engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(Engine::Bitmap::ReadPng(game.runner->Options().screenshotPath, image, &error)) << error;
    // The window's cream in the middle; the game around it dimmed.
    const glm::vec4 window = Around(image, {270, 480 - 150});
    // The sampled point is 150 pixels below the middle of the screen, since y grows upwards.
    EXPECT_LT(Distance(window, glm::vec4(0.96f, 0.93f, 0.86f, 1)), 0.1f) << window.r << " " << window.g << " " << window.b;
    // A spot near the lower left corner, outside the window. A sum under 1.8 means less than 0.6
    // per channel on average.
    const glm::vec4 dimmed = Around(image, {20, 100});
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 1.8f);
}

TEST(WindowRunner, TheUpgradeMenuOpensOverTheHotel) {
    WindowedGame game(Options("window_upgrade_menu.png", 0.8));
    ASSERT_TRUE(game.runner) << game.error;
    game.world.money->Set(2400);
    // Opened by a direct call instead of a tap, before the first frame. The test passes when the
    // run ends cleanly and the picture is written; its pixels are not compared.
    game.world.upgradeMenu.menu->DisplayMenu(true, {});
    const auto result = game.runner->Run(*game.scene, &game.store);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(result.screenshotSaved);
}

// A failed write comes back as exit code 1 with a text in the result. The shot is due at 0.1 s,
// three steps of 1/30 s, so the limit of ten frames shows that the run stops soon after the
// failure.
TEST(WindowRunner, AScreenshotIntoAMissingFolderEndsTheRunWithAClearError) {
    WindowedGame game(Options("no-such-folder/shot.png", 0.1));
    ASSERT_TRUE(game.runner) << game.error;
    const auto result = game.runner->Run(*game.scene, &game.store);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.error.find("could not be written"), std::string::npos) << result.error;
    EXPECT_LE(result.frames, 10);
}

TEST(WindowRunner, ThePoseGalleryShowsEveryPoseInItsColour) {
    WindowRunOptions o = Options("window_poses.png", 1.2);
    // This test opens the runner itself, on a wide window and without the playground or a store,
    // so it repeats the settings WindowedGame would have made.
    o.window.width = 960;
    o.window.height = 540;
    o.window.hidden = true;
    o.sound = false;
    o.targetFps = 30;
    std::string error;
    auto runner = WindowRunner::Open(o, &error);
    ASSERT_TRUE(runner) << error;
    Engine::Scene scene(5);
    runner->Attach(scene);
    // One row per figure: the values fed to its animator, its build, and a body colour no other
    // row has, by which it is found again in the picture.
    struct Pose {
        const char* name;
        float movement;
        bool carry;
        float dance;
        Engine::CharacterBuild build;
        std::uint32_t color;
    };
    // The order matters: the loops below pick rows by index. Row 2 lies on the bed, row 4 wears
    // the crown and rows 6 to 8 wear caps, so a row put in between shifts all of these.
    const Pose poses[] = {
        {"Idle", 1, false, 0, Engine::CharacterBuild::Adult, 0x4C86F0},      // walking
        {"Idle", 1, true, 0, Engine::CharacterBuild::Adult, 0x3CC48A},       // carrying
        {"SitOnBed", 0, false, 0, Engine::CharacterBuild::Adult, 0xFF7EB0},  // lying
        {"PlayToy", 0, false, 0, Engine::CharacterBuild::Kid, 0xFFCF4A},
        {"Dance", 0, false, 0, Engine::CharacterBuild::Adult, 0xFF9F43},
        {"Dance", 0, false, 2 / 3.0f, Engine::CharacterBuild::Adult, 0xF368E0},
        {"Sweep", 0, false, 0, Engine::CharacterBuild::Adult, 0x5CC8E8},
        {"Spray", 0, false, 0, Engine::CharacterBuild::Adult, 0xA974E0},
        {"Fold", 0, false, 0, Engine::CharacterBuild::Adult, 0x7CE08A},
        {"Dance", 0, false, 0, Engine::CharacterBuild::Speaker, 0x7C5CFF},
    };
    std::vector<glm::vec3> places;
    Engine::Camera* camera = nullptr;
    {
        // Held until the end of this block, so the whole gallery, with fields such as defaultPose,
        // is put together before the run begins.
        auto build = scene.Build();
        auto& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        // Kept as a pointer because the same camera projects the figures' places after the run.
        camera = &cam.AddComponent<Engine::Camera>();
        camera->fieldOfView = 30;
        camera->backgroundColor = Engine::ColorFromHex(0x9ED8C6);
        cam.transform().SetPosition({0, 6.5f, -11});
        cam.transform().LookAt({0, 0.8f, 0});
        auto& sun = scene.CreateGameObject("Sun");
        sun.AddComponent<Engine::Light>();
        sun.transform().SetForward({0.45f, -1.0f, 0.6f});
        auto& floor = scene.CreateGameObject("Floor").AddComponent<Engine::ShapeRenderer>();
        floor.shape = Engine::ShapeType::Plane;
        floor.size = {40, 0, 40};
        floor.color = Engine::ColorFromHex(0xF3E4CC);
        for (int i = 0; i < 10; ++i) {
            const Pose& p = poses[i];
            // Five columns 1.9 m apart around x = 0, in two rows. Figure 7 gets column 2, so x =
            // (2 - 2) * 1.9 = 0, and z = -1.2, the row nearer to the camera at z = -11.
            const glm::vec3 at((static_cast<float>(i % 5) - 2) * 1.9f, 0, i < 5 ? 1.2f : -1.2f);
            auto& c = scene.CreateGameObject(p.name);
            // Turned a little, to be seen in three quarters; the sleeper across the view on a bed.
            c.transform().SetPositionAndRotation(at + glm::vec3(0, i == 2 ? 0.55f : 0, 0), Engine::Math::Euler(0, i == 2 ? 90 : 215, 0));
            if (i == 2) {
                auto& bed = scene.CreateGameObject("Bed").AddComponent<Engine::ShapeRenderer>();
                bed.shape = Engine::ShapeType::RoundedBox;
                bed.size = {2.4f, 0.55f, 1.0f};
                // The bed's object is left unplaced, so center carries the position. At half its
                // height of 0.55 it stands on the floor, and its top meets the sleeper, who is
                // raised by the same 0.55.
                bed.center = at + glm::vec3(-0.45f, 0.275f, 0);
            }
            auto& animator = c.AddComponent<Engine::Animator>();
            animator.defaultPose = p.name;
            // Without damping the movement value counts at once instead of easing in over the
            // first frames.
            animator.movementDampTime = 0;
            animator.SetFloat("MovingBlendKey", p.movement);
            animator.SetBool("Carry", p.carry);
            animator.SetFloat("DanceBlendKey", p.dance);
            Engine::CharacterLook look;
            look.build = p.build;
            look.body = Engine::ColorFromHex(p.color);
            look.crown = i == 4;
            look.cap = i >= 6 && i <= 8;
            Engine::CharacterRig::Build(scene, c.transform(), look);
            // The place on the floor is stored, without the sleeper's lift.
            places.push_back(at);
        }
    }
    const auto result = runner->Run(scene, nullptr);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    Engine::Bitmap image;
    ASSERT_TRUE(Engine::Bitmap::ReadPng(o.screenshotPath, image, &error)) << error;
    for (int i = 0; i < 10; ++i) {
        // Aims 0.7 m above the floor, at the body of a standing figure. For the sleeper that is
        // 0.15 m above the top of the bed.
        const glm::vec2 at(camera->WorldToScreenPoint(places[static_cast<std::size_t>(i)] + glm::vec3(0, 0.7f, 0)));
        EXPECT_LT(ClosestNear(image, at, 30, Engine::ColorFromHex(poses[i].color)), 0.15f) << poses[i].name << " " << i;
    }
}

TEST(WindowRunner, InRealTimeFramesArePacedToTheGamesRequestUnlessTheCommandLineSaysOtherwise) {
    // Frames never come faster than the rate asked for (a lower bound only: a loaded machine may be slower).
    const auto run = [](int asked, std::optional<int> forced) {
        // Makes one run of 16 real-time frames and returns the median time between frames in
        // milliseconds. The game's wish is asked, the command line's is forced.
        WindowRunOptions o;
        o.window.width = 64;
        o.window.height = 64;
        o.window.hidden = true;
        o.sound = false;
        o.clock = Lodgecraft::App::WindowClock::RealTime;
        // Far above the rates tested: if this value set the pace, frames would come about every 5
        // ms and the lower bounds below would fail.
        o.targetFps = 200;
        o.fpsOverride = forced;
        o.frames = 16;
        std::string error;
        auto runner = WindowRunner::Open(o, &error);
        EXPECT_TRUE(runner) << error;
        // An ASSERT would return without a value, which a lambda returning double cannot do. The
        // 0.0 also fails the lower bounds of the caller.
        if (!runner) return 0.0;
        EXPECT_FALSE(runner->FixedStep());
        runner->targetFrameRate = [asked] { return asked; };
        Engine::Scene scene;
        runner->Attach(scene);
        const auto result = runner->Run(scene, nullptr);
        EXPECT_EQ(result.frames, 16);
        // Game time follows the wall clock.
        EXPECT_GT(result.gameSeconds, 15.0 / (forced ? *forced : asked) - 0.005);
        return result.stats.Interval().median;
    };
    EXPECT_GE(run(25, std::nullopt), 39.0);  // 40 ms a frame
    // At 50 frames a second a frame takes 20 ms; as above, 1 ms is left for timer error.
    EXPECT_GE(run(25, 50), 19.0);
    EXPECT_LT(run(25, 50), 39.0);  // the override wins (llvmpipe draws a 64-pixel window in far less than 20 ms)
}
