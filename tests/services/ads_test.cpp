// The advertising loop against the real runtime, in scaled game time at 60 frames per second; the
// start-up pieces (frame rate request, merged mesh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/services/ApplicationSettings.h"
#include "services/ServicesTestKit.h"
#include "services/ads/AdManager.h"
#include "services/ads/App.h"
#include "services/ads/FPSRequest.h"

using namespace ServicesTest;

namespace {

// Game times of the "Show ad at: " and "Close ad at: " lines.
std::vector<double> TimesOf(const Engine::LogCapture& log, const std::string& prefix) {
    // Times come out in the order they were logged, read from whatever follows the prefix.
    std::vector<double> out;
    for (const auto& line : log.Lines()) {
        // Searching backwards from position 0 can match only at the start of the message, so this
        // is a starts-with test.
        if (line.message.rfind(prefix, 0) == 0) out.push_back(std::atof(line.message.c_str() + prefix.size()));
    }
    return out;
}

// Each test fills in its settings, calls Make and then runs the clock; runtime and manager are
// null until Make and belong to the scene. The log capture exists before Make, so it also hears
// what the two say while starting.
struct AdLoop : ::testing::Test {
    Engine::Scene scene;
    Engine::AdvertisingRuntime* runtime = nullptr;
    Lodgecraft::AdManager* manager = nullptr;
    Engine::LogCapture log;

    void Make(Engine::AdvertisingSettings settings) {
        // The runtime goes in before the manager that depends on it; a manager without one only
        // logs a message, as a later test shows.
        runtime = &scene.AddSystem<Engine::AdvertisingRuntime>(scene.GetTime(), settings);
        manager = &scene.CreateGameObject("Ads").AddComponent<Lodgecraft::AdManager>();
    }
    // Counts scaled game time, so it would not return while the time scale is zero. The small
    // margin keeps rounding in the summed frame times from costing an extra frame, and a time
    // already reached runs nothing.
    void RunUntil(double gameSeconds) {
        while (scene.GetTime().GameTimeExact() < gameSeconds - 1e-9) scene.Step(kFrame);
    }
    std::vector<double> Shown() const { return TimesOf(log, "Show ad at: "); }
    std::vector<double> Closed() const { return TimesOf(log, "Close ad at: "); }
};

TEST_F(AdLoop, InterstitialsComeAt180SecondsAfterReadyThenSixtyAfterEachCloses) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 5;
    settings.interstitialLoadSeconds = 0;  // always ready
    settings.interstitialSeconds = 10;
    Make(settings);
    RunUntil(400);
    // Ready at 5, so the first comes at 5 + 180 = 185 and closes at 195. Sixty seconds later is
    // 255, and each further round adds 10 + 60. The fourth, shown at 395, would close at 405,
    // after the run ends.
    const std::vector<double> expected = {185, 255, 325, 395};
    const std::vector<double> shown = Shown();
    // Asserted before the loop, which indexes shown by the expected count.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 0.1) << i;
    const std::vector<double> closed = Closed();
    ASSERT_EQ(closed.size(), 3u);  // the fourth is still on screen
    for (std::size_t i = 0; i < closed.size(); ++i) EXPECT_NEAR(closed[i], expected[i] + 10, 0.1) << i;
    EXPECT_TRUE(manager->InterstitialShowing());
    EXPECT_EQ(runtime->InterstitialsShown(), 4);
}

TEST_F(AdLoop, AttemptsWithoutAReadyInterstitialShowNothingAndLogNothing) {
    Engine::AdvertisingSettings settings;
    // The runtime starts up but has no interstitial to offer, so an attempt must pass without a
    // show line and without a close line.
    settings.fillInterstitials = false;
    Make(settings);
    RunUntil(600);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Closed().empty());
    EXPECT_EQ(runtime->InterstitialsShown(), 0);
    EXPECT_FALSE(manager->InterstitialShowing());
}

TEST_F(AdLoop, AnAttemptThatFindsNothingReadyIsFollowedSixtySecondsLater) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 5;
    settings.interstitialLoadSeconds = 200;  // ready only at 205: after the attempt at 185
    Make(settings);
    RunUntil(300);
    const std::vector<double> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The attempt at 185 fails, and the interstitial that is ready at 205 waits for the next
    // attempt at 185 + 60 = 245. Loading by itself does not trigger a show. Another could not
    // follow before 305, so one is all that fits into the run.
    EXPECT_NEAR(shown[0], 245, 0.1);
}

TEST_F(AdLoop, NoAttemptIsMadeWhileTheTimeScaleIsZero) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 1;
    settings.interstitialLoadSeconds = 0;
    Make(settings);
    RunUntil(100);
    scene.GetTime().SetTimeScale(0);
    // Plain steps are needed because game time stands still. Only 81 seconds of the wait are left,
    // so a wait counted in real time would have ended long before these 300 are over.
    for (int i = 0; i < 300 * 60; ++i) scene.Step(kFrame);  // five minutes of real time
    EXPECT_TRUE(Shown().empty());
    EXPECT_NEAR(scene.GetTime().GameTimeExact(), 100, 1e-6);
    scene.GetTime().SetTimeScale(1);
    RunUntil(200);
    ASSERT_EQ(Shown().size(), 1u);
    // Ready at 1 plus 180 seconds of game time; the five minutes at a standstill add nothing.
    EXPECT_NEAR(Shown()[0], 181, 0.1);
}

TEST_F(AdLoop, TheCloseButtonEndsTheInterstitialAndThePauseCountsFromThere) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    // Left alone, the interstitial shown at 180 would close at 210 and the next would come at 270.
    // Closing it at 185 brings the next one forward to 245, which shows that the pause runs from
    // the actual close.
    settings.interstitialSeconds = 30;
    Make(settings);
    RunUntil(181);
    ASSERT_TRUE(runtime->Interstitial().visible);
    const glm::vec2 screen{1280, 720};
    const Engine::Rect close = Engine::InterstitialPanel::CloseButtonRect(screen);
    // A press elsewhere is taken (the panel covers the game) but does not close it.
    EXPECT_TRUE(runtime->HandlePointerPress({640, 360}, screen));
    EXPECT_TRUE(runtime->Interstitial().visible);
    RunUntil(185);
    EXPECT_TRUE(runtime->HandlePointerPress(close.Center(), screen));
    EXPECT_FALSE(runtime->Interstitial().visible);
    RunUntil(300);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_NEAR(Shown()[1], 245, 0.1);
    ASSERT_FALSE(Closed().empty());
    EXPECT_NEAR(Closed()[0], 185, 0.1);
}

TEST_F(AdLoop, TheCompletionHandlerListensOnlyWhileAnInterstitialShows) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    settings.interstitialSeconds = 5;
    Make(settings);
    RunUntil(181);
    // Shown at 180 and closed at 185, so the first check falls within the display and the second
    // after it. A handler left registered would add up with each interstitial shown.
    EXPECT_EQ(runtime->OnInterstitialCompleted.Count(), 1u);
    RunUntil(190);
    EXPECT_EQ(runtime->OnInterstitialCompleted.Count(), 0u);
    EXPECT_FALSE(manager->InterstitialShowing());
}

TEST_F(AdLoop, TheBannerShowsAtTheBottomOnceTheRuntimeIsReady) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 2;
    Make(settings);
    RunUntil(1);
    EXPECT_FALSE(runtime->IsInitialized());
    EXPECT_FALSE(runtime->Banner().visible);
    RunUntil(2.1);
    EXPECT_TRUE(runtime->IsInitialized());
    EXPECT_TRUE(runtime->Banner().visible);
    EXPECT_EQ(runtime->Banner().position, Engine::BannerPosition::Bottom);
    EXPECT_TRUE(log.Contains("Advertising runtime initialised"));
    const Engine::Rect banner = runtime->Banner().ScreenRect({1280, 720});
    // Centred along the bottom edge: (1280 − 320) / 2 = 480, with y counted upwards from 0. The
    // press at (640, 25) hits its middle and is taken, while the one at y 400 is above it and is
    // left to the game.
    EXPECT_EQ(banner, (Engine::Rect{{480, 0}, {320, 50}}));
    EXPECT_TRUE(runtime->HandlePointerPress({640, 25}, {1280, 720}));
    EXPECT_FALSE(runtime->HandlePointerPress({640, 400}, {1280, 720}));
}

TEST_F(AdLoop, TurnedOffTheRuntimeNeverReportsReadySoNothingIsEverShown) {
    Engine::AdvertisingSettings settings;
    settings.enabled = false;
    Make(settings);
    // The 180-second wait starts only when the runtime reports ready, so even 500 seconds bring no
    // attempt.
    RunUntil(500);
    EXPECT_FALSE(runtime->IsInitialized());
    EXPECT_FALSE(runtime->Banner().visible);
    EXPECT_EQ(runtime->InterstitialsShown(), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(log.Contains("Advertising is turned off"));
    EXPECT_FALSE(log.Contains("Advertising runtime initialised"));
}

TEST(AdManagerSetUp, WithoutARuntimeItSaysWhatToAddAndDoesNothing) {
    Engine::Scene scene;
    Engine::LogCapture log;
    auto& manager = scene.CreateGameObject("Ads").AddComponent<Lodgecraft::AdManager>();
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    EXPECT_TRUE(log.Contains("finds no advertising runtime"));
    EXPECT_FALSE(manager.InterstitialShowing());
    // A scene without advertising is a valid set-up, so the message must not be logged as an
    // error.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST(AdManagerSetUp, ADestroyedManagerLeavesNoListenerOnTheRuntime) {
    Engine::Scene scene;
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    settings.interstitialSeconds = 100;
    auto& runtime = scene.AddSystem<Engine::AdvertisingRuntime>(scene.GetTime(), settings);
    auto& manager = scene.CreateGameObject("Ads").AddComponent<Lodgecraft::AdManager>();
    while (scene.GetTime().GameTimeExact() < 182) scene.Step(kFrame);
    ASSERT_TRUE(runtime.Interstitial().visible);
    scene.DestroyImmediate(&manager.gameObject());
    EXPECT_EQ(runtime.OnInterstitialCompleted.Count(), 0u);
    EXPECT_EQ(runtime.OnInitialized.Count(), 0u);
    // Closing raises the completion event, and a listener left behind would be called on a
    // destroyed object.
    runtime.CloseInterstitial();  // nobody left to hear it
}

TEST(FPSRequest, AsksForItsFrameRateWithVerticalSynchronisationOff) {
    for (int fps : {60, 30}) {
        Engine::Scene scene;
        {
            // The frame rate is set inside the build scope, so the component has it by the time
            // the scope closes, and the settings can be checked without a step.
            auto build = scene.Build();
            scene.CreateGameObject("Start").AddComponent<Quillon::Utils::FPSRequest>().targetFPS = fps;
        }
        const auto* settings = scene.GetSystem<Engine::ApplicationSettings>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->TargetFrameRate(), fps);
        EXPECT_EQ(settings->VSyncCount(), 0);
    }
}

// The triangle lies flat at the offset's height and reaches one unit along x and z. One colour for
// all three corners tells which mesh a merged vertex came from.
std::shared_ptr<Engine::Mesh> Triangle(glm::vec3 offset, glm::vec4 color) {
    auto mesh = std::make_shared<Engine::Mesh>("Triangle");
    mesh->SetVertices({offset, offset + glm::vec3(1, 0, 0), offset + glm::vec3(0, 0, 1)});
    mesh->SetColors({color, color, color});
    mesh->SetTriangles({0, 2, 1});
    return mesh;
}

TEST(App, MergesBothMeshesIntoOneItDrawsPlacedByItsOwnMatrixOnce) {
    Engine::Scene scene;
    ::App* app = nullptr;
    {
        auto build = scene.Build();
        auto& first = scene.CreateGameObject("Mesh1").AddComponent<Engine::MeshFilter>();
        first.mesh = Triangle({0, 0, 0}, {1, 0, 0, 1});
        auto& second = scene.CreateGameObject("Mesh2").AddComponent<Engine::MeshFilter>();
        second.mesh = Triangle({0, 2, 0}, {0, 0, 1, 1});
        auto& object = scene.CreateGameObject("App");
        object.transform().SetPosition({5, 0, 0});
        app = &object.AddComponent<::App>();
        app->Mesh1 = &first;
        app->Mesh2 = &second;
    }
    scene.Step(kFrame);
    auto* renderer = app->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    std::shared_ptr<Engine::Mesh> merged = renderer->GetMesh();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->VertexCount(), 6);
    // The second mesh's indices are shifted by the first one's three vertices: 0, 2, 1 becomes 3,
    // 5, 4. Vertex 3 is therefore the first blue one.
    EXPECT_EQ(merged->Triangles(), (std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4}));
    EXPECT_EQ(merged->Colors()[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(merged->Colors()[3], glm::vec4(0, 0, 1, 1));
    const Engine::Bounds bounds = renderer->WorldBounds();
    // Had the position been baked into the vertices and then applied again when drawing, the lower
    // bound would be 10.
    EXPECT_NEAR(bounds.Min().x, 5, 1e-5);  // moved once by the object's position, not twice
    EXPECT_NEAR(bounds.Max().x, 6, 1e-5);
    EXPECT_NEAR(bounds.Max().y, 2, 1e-5);
}

TEST(App, AnEmptyHolderIsLeftOutWithAWarning) {
    Engine::Scene scene;
    Engine::LogCapture log;
    ::App* app = nullptr;
    {
        auto build = scene.Build();
        auto& first = scene.CreateGameObject("Mesh1").AddComponent<Engine::MeshFilter>();
        first.mesh = Triangle({0, 0, 0}, {1, 1, 1, 1});
        app = &scene.CreateGameObject("App").AddComponent<::App>();
        app->Mesh1 = &first;
    }
    scene.Step(kFrame);
    EXPECT_TRUE(log.Contains("mesh holder 2 is empty"));
    // Mesh2 was left unset, so only the first triangle's three vertices are merged, and the app
    // still gets a mesh to draw.
    EXPECT_EQ(app->GetComponent<Engine::MeshFilter>()->mesh->VertexCount(), 3);
}

}  // namespace
