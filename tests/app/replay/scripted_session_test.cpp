// A session played in the window (offscreen) with scripted input: a pointer drag, key steering, a
// pause, a press that closes an interstitial and, with the autoplay steering after them, a purchase
// from the upgrade menu, recorded as
// `lodgecraft --record` does, then replayed headless and in the window; the three reports agree
// field by field.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/RecordingFile.h"
#include "app/RecordingReplay.h"
#include "app/RecordingSession.h"
#include "app/window/WindowInputSource.h"
#include "app/window/WindowOverlays.h"
#include "app/window/WindowedGame.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/services/InterstitialPanel.h"
#include "platform/store/MemoryStore.h"
#include "support/app/GameRun.h"
#include "support/e2e/WindowTestKit.h"
#include "upgrades/UpgradeMenu.h"

using namespace LcTest;
using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Lodgecraft::App::WindowedGame;
using Lodgecraft::App::WindowRunOptions;

namespace {

constexpr std::uint32_t kSeed = 4;
constexpr int kScanD = 7;

std::shared_ptr<const Lodgecraft::Content::ContentAssets> Shipped() {
    return std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
}

WindowRunOptions Offscreen() {
    WindowRunOptions o;
    o.window.hidden = true;
    o.sound = false;
    return o;
}

Engine::WindowEvent Key(Engine::WindowEventType type, int scanCode) {
    Engine::WindowEvent e;
    e.type = type;
    e.scanCode = scanCode;
    return e;
}

void ExpectSameReport(const nlohmann::ordered_json& recorded, const nlohmann::ordered_json& replayed, const char* how) {
    ASSERT_TRUE(recorded.is_object());
    ASSERT_TRUE(replayed.is_object());
    for (const auto& [field, value] : recorded.items()) {
        ASSERT_TRUE(replayed.contains(field)) << how << ": no " << field;
        EXPECT_EQ(replayed[field], value) << how << ": " << field;
    }
    EXPECT_EQ(replayed.size(), recorded.size()) << how;
    EXPECT_TRUE(Lodgecraft::App::ReportDifferences(recorded, replayed).empty()) << how;
}

// Starts recording `game`, a window session of seed kSeed on a memory save, into `path`; null (and
// the test failed) when it cannot.
std::unique_ptr<Lodgecraft::App::SessionRecorder> RecordWindow(WindowedGame& game, const std::string& path) {
    Lodgecraft::App::Options options;
    options.savePath = ":memory:";
    options.seed = kSeed;
    Lodgecraft::App::RecordingHeader header;
    std::string error;
    if (!Lodgecraft::App::SessionRecorder::PrepareHeader(options, path, "window", header, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto recorder = Lodgecraft::App::SessionRecorder::Start(path, header, game.Host(), error);
    if (!recorder) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    recorder->FollowWindow(game.Runner());
    return recorder;
}

class ScriptedSession : public Lodgecraft::TestSupport::FolderTest {
protected:
    ScriptedSession() : FolderTest("lc-replay-session") {}
};

}  // namespace

TEST_F(ScriptedSession, RecordedInTheWindowItReplaysHeadlessAndInTheWindowToTheSameReport) {
    const std::string path = Path("session.jsonl");
    int purchases = 0;
    bool paused = false, adPressed = false;
    std::int64_t adClosedFrame = -1;  // the frame in which the press closed the interstitial
    nlohmann::ordered_json recorded;
    {
        Engine::MemoryStore store;
        std::string error;
        std::unique_ptr<WindowedGame> game = WindowedGame::Open(Offscreen(), store, Shipped(), kSeed,
                                                                Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        ASSERT_TRUE(game) << error;
        auto& level = game->Level();
        auto& runner = game->Runner();
        Engine::RenderSystem* render = runner.GetRenderSystem();
        AutoplayDriver driver(level, game->Host().Input());
        level.menu.menu->OnPurchaseItem.Subscribe([&] { ++purchases; });

        EventScript script;
        double handedOver = -1, autoplayFrom = -1, purchasedAt = -1, adClosedAt = -1;
        int pausedFrames = 0;
        Engine::AdvertisingRuntime* ads = game->Host().GetScene().GetSystem<Engine::AdvertisingRuntime>();
        ASSERT_NE(ads, nullptr);
        ads->OnInterstitialCompleted.Subscribe([&](std::string, std::string) {
            if (adClosedFrame < 0) adClosedFrame = game->Host().GetScene().GetTime().FrameCount();
        });
        runner.injectEvents = [&](double t, std::vector<Engine::WindowEvent>& out) {
            script.Feed(t, out);
            // The first interstitial is closed with a press on its close button, which the host takes.
            if (!adPressed && ads->Interstitial().visible) {
                const glm::vec2 size(runner.GetWindow().DrawableSize());
                const Engine::Rect close = Engine::InterstitialPanel::CloseButtonRect(size, Lodgecraft::App::WindowOverlays::PixelsPerUnit(size));
                out.push_back(Pointer(Engine::WindowEventType::MouseDown, close.min + close.size * 0.5f));
                adPressed = true;
            }
            // The pause stops game time: it is ended after a number of frames.
            if (runner.IsPaused()) {
                paused = true;
                if (++pausedFrames == 40) out.push_back(EscapeKey());
            }
        };
        runner.beforeStep = [&](Engine::Scene& scene) {
            render->enabled = false;  // nothing here needs the pictures
            const double t = scene.GetTime().GameTimeExact();
            if (handedOver < 0 && level.values->firstZone->Get() && !level.values->isBlockInputPlayer->Get()) {
                handedOver = t;
                // Drag up the screen, then to the right, and let go; steer with D; pause with Esc.
                script.Drag(t + 0.2, {270, 300}, {270, 440}, 0.3, t + 1.6);
                script.Add(t + 1.0, Pointer(Engine::WindowEventType::MouseMove, {360, 440}));
                script.Add(t + 2.0, Key(Engine::WindowEventType::KeyDown, kScanD));
                script.Add(t + 3.0, Key(Engine::WindowEventType::KeyUp, kScanD));
                script.Add(t + 3.5, EscapeKey());
                autoplayFrom = t + 4.0;
            }
            if (autoplayFrom > 0 && t >= autoplayFrom && !runner.IsPaused()) {
                runner.InputSwitch()->UseHostSource(true);
                driver.Update();
            }
            if (purchases > 0 && purchasedAt < 0) purchasedAt = t;
            if (adPressed && !ads->Interstitial().visible && adClosedAt < 0) adClosedAt = t;
            if (purchasedAt > 0 && adClosedAt > 0 && t > std::max(purchasedAt, adClosedAt) + 2) runner.GetWindow().RequestClose();
            if (t > 8 * 60) runner.GetWindow().RequestClose();  // a failed script ends too
        };

        auto recorder = RecordWindow(*game, path);
        ASSERT_TRUE(recorder);
        const auto result = game->Run();
        ASSERT_EQ(result.exitCode, 0) << result.error;
        ASSERT_GT(handedOver, 0) << "the introduction never handed the player over";
        recorded = Lodgecraft::App::SessionReport(game->Host(), kSeed);
        recorder->Finish(recorded);
        runner.beforeStep = nullptr;
        runner.injectEvents = nullptr;
    }
    ASSERT_TRUE(paused);
    ASSERT_GE(purchases, 1) << "the session never bought from the upgrade menu";
    ASSERT_TRUE(adPressed) << "no interstitial showed";
    ASSERT_GT(adClosedFrame, 0);
    EXPECT_GT(recorded["ledger"]["spentInMenu"].get<int>(), 0);

    Lodgecraft::App::Recording recording;
    std::string error;
    ASSERT_TRUE(Lodgecraft::App::ReadRecording(path, recording, error)) << error;
    EXPECT_TRUE(recording.ended);
    EXPECT_TRUE(recording.warning.empty()) << recording.warning;
    ASSERT_TRUE(recording.report);
    EXPECT_EQ(*recording.report, recorded);
    EXPECT_TRUE(Lodgecraft::App::RecordingMismatches(recording, "").empty());
    // What was played is in it: the drag, the key, the pause and its end.
    bool dragged = false, steered = false, pausedEvent = false, resumed = false, adEvent = false;
    for (const auto& frame : recording.frames) {
        dragged |= frame.input.pointerHeld && !recording.frames.empty();
        steered |= frame.input.keysHeld.test(static_cast<std::size_t>(Engine::KeyCode::D));
        for (const auto& e : frame.events) {
            pausedEvent |= e.kind == Lodgecraft::App::RecordedEvent::Kind::Pause;
            resumed |= e.kind == Lodgecraft::App::RecordedEvent::Kind::Resume;
            adEvent |= e.kind == Lodgecraft::App::RecordedEvent::Kind::AdPress;
        }
    }
    EXPECT_TRUE(dragged);
    EXPECT_TRUE(steered);
    EXPECT_TRUE(pausedEvent);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(adEvent);

    {
        // Headless, with a fresh save as the session had.
        Engine::MemoryStore store;
        GameHost host(store, Shipped(), recording.header.seed);
        ASSERT_TRUE(host.Load());
        // The interstitial's close is no input of the game's; the replay closes it in the same frame.
        std::int64_t closed = -1;
        host.GetScene().GetSystem<Engine::AdvertisingRuntime>()->OnInterstitialCompleted.Subscribe([&](std::string, std::string) {
            if (closed < 0) closed = host.GetScene().GetTime().FrameCount();
        });
        ExpectSameReport(recorded, Lodgecraft::App::ReplayFrames(host, recording), "headless");
        EXPECT_EQ(closed, adClosedFrame);
    }
    {
        // In the window, offscreen.
        Engine::MemoryStore store;
        std::unique_ptr<WindowedGame> game = WindowedGame::Open(Offscreen(), store, Shipped(), recording.header.seed,
                                                                Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        ASSERT_TRUE(game) << error;
        Engine::RenderSystem* render = game->Runner().GetRenderSystem();
        std::int64_t frames = 0;
        const auto total = static_cast<std::int64_t>(recording.frames.size());
        // Only the last frames are drawn: a software rasteriser makes drawing the slow part.
        game->Runner().beforeStep = [&](Engine::Scene&) { render->enabled = ++frames > total - 5; };
        const Lodgecraft::App::WindowReplay replay = Lodgecraft::App::ReplayInWindow(*game, recording);
        ASSERT_EQ(replay.run.exitCode, 0) << replay.run.error;
        ASSERT_TRUE(replay.completed);
        EXPECT_EQ(replay.run.frames, total);
        ExpectSameReport(recorded, replay.report, "window");
    }
}

namespace {

// A hotel three game minutes into an autoplay game of the seed (its upgrade desk shown), in `store`.
void PlayAhead(Engine::MemoryStore& store) {
    GameHost host(store, Shipped(), kSeed);
    ASSERT_TRUE(host.Load());
    AutoplayDriver driver(*host.Level(), host.Input());
    while (host.GameSeconds() < 180) {
        driver.Update();
        host.Step();
    }
    ASSERT_TRUE(host.SettleMoney(15));
    store.Commit();
}

}  // namespace

// Esc closing the upgrade menu is the window's doing, not the game's input: it is recorded as a
// "back" event, and both replays close the menu in the same frame, so the reports agree.
TEST_F(ScriptedSession, EscClosingTheUpgradeMenuIsRecordedAndBothReplaysCloseItInTheSameFrame) {
    const std::string path = Path("back.jsonl");
    nlohmann::ordered_json recorded;
    std::int64_t closedFrame = -1;
    {
        Engine::MemoryStore store;
        PlayAhead(store);
        std::string error;
        std::unique_ptr<WindowedGame> game = WindowedGame::Open(Offscreen(), store, Shipped(), kSeed,
                                                                Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        ASSERT_TRUE(game) << error;
        auto& level = game->Level();
        auto& runner = game->Runner();
        Engine::RenderSystem* render = runner.GetRenderSystem();
        UpgradeMenu* menu = level.menu.menu.Get();
        ASSERT_NE(menu, nullptr);
        AutoplayDriver driver(level, game->Host().Input());
        bool driving = true, escPressed = false;
        runner.InputSwitch()->UseHostSource(true);
        runner.injectEvents = [&](double, std::vector<Engine::WindowEvent>& out) {
            // The autoplay walks to the desk; once the menu is fully open, the window steers (nobody
            // touches it) and Esc closes the menu.
            if (driving && menu->IsShown() && !menu->IsFading()) {
                driving = false;
                runner.InputSwitch()->UseHostSource(false);
            } else if (!driving && !escPressed) {
                out.push_back(EscapeKey());
                escPressed = true;
            }
        };
        runner.beforeStep = [&](Engine::Scene& scene) {
            render->enabled = false;
            if (driving) driver.Update();
            if (escPressed && closedFrame < 0 && !menu->IsShown()) closedFrame = scene.GetTime().FrameCount();
            if (closedFrame > 0 && scene.GetTime().FrameCount() > closedFrame + 120) runner.GetWindow().RequestClose();
            if (scene.GetTime().GameTimeExact() > 5 * 60) runner.GetWindow().RequestClose();  // a failed script ends too
        };
        auto recorder = RecordWindow(*game, path);
        ASSERT_TRUE(recorder);
        const auto result = game->Run();
        ASSERT_EQ(result.exitCode, 0) << result.error;
        ASSERT_GT(closedFrame, 0) << "Esc never closed the menu";
        EXPECT_FALSE(runner.IsPaused());
        recorded = Lodgecraft::App::SessionReport(game->Host(), kSeed);
        recorder->Finish(recorded);
        runner.beforeStep = nullptr;
        runner.injectEvents = nullptr;
    }
    Lodgecraft::App::Recording recording;
    std::string error;
    ASSERT_TRUE(Lodgecraft::App::ReadRecording(path, recording, error)) << error;
    int backs = 0, pauses = 0;
    for (const auto& frame : recording.frames) {
        for (const auto& e : frame.events) {
            backs += e.kind == Lodgecraft::App::RecordedEvent::Kind::Back;
            pauses += e.kind == Lodgecraft::App::RecordedEvent::Kind::Pause;
        }
    }
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(pauses, 0);
    {
        Engine::MemoryStore store;
        PlayAhead(store);
        GameHost host(store, Shipped(), recording.header.seed);
        ASSERT_TRUE(host.Load());
        ExpectSameReport(recorded, Lodgecraft::App::ReplayFrames(host, recording), "headless");
        EXPECT_FALSE(host.Level()->menu.menu->IsShown());
    }
    {
        Engine::MemoryStore store;
        PlayAhead(store);
        std::unique_ptr<WindowedGame> game = WindowedGame::Open(Offscreen(), store, Shipped(), recording.header.seed,
                                                                Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        ASSERT_TRUE(game) << error;
        Engine::RenderSystem* render = game->Runner().GetRenderSystem();
        game->Runner().beforeStep = [&](Engine::Scene&) { render->enabled = false; };
        const Lodgecraft::App::WindowReplay replay = Lodgecraft::App::ReplayInWindow(*game, recording);
        ASSERT_EQ(replay.run.exitCode, 0) << replay.run.error;
        ASSERT_TRUE(replay.completed);
        ExpectSameReport(recorded, replay.report, "window");
        EXPECT_FALSE(game->Level().menu.menu->IsShown());
    }
}
