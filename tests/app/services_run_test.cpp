// The services in a played game: what each analytics service is told as zones open, when the
// interstitials fall, and that no configured key ends up anywhere it could be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "support/app/GameRun.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/ServicesHost.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SavePath.h"

namespace {

using Lodgecraft::App::GameHost;
using Lodgecraft::App::Options;
using Lodgecraft::App::ServicesOptions;

// The three keys are distinctive strings, so a plain substring search after the run finds one only
// if the game wrote it out.
constexpr const char* kDevKey = "afdevkey-SENTINEL-7731";
constexpr const char* kAppId = "afappid-SENTINEL-8842";
constexpr const char* kFlurryKey = "SENTINEL7731FLURRY42";  // a well-formed key, so the client starts

using Lodgecraft::TestSupport::RunGame;

using Lodgecraft::TestSupport::ReadFile;

// "event param" per level event of a service's file, in order.
std::vector<std::string> LevelEvents(const std::filesystem::path& file) {
    // Each line of the file is parsed as a JSON record of its own. The filter is the substring
    // "level", which lets level_started, af_level_achieved and fb_mobile_level_achieved through
    // alike. A file that cannot be opened gives an empty list, which then fails the comparison
    // with the expected events.
    std::vector<std::string> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto record = nlohmann::json::parse(line);
        const std::string event = record["event"];
        if (event.find("level") == std::string::npos) continue;
        // An event with several parameters gives one entry for each. dump() keeps the JSON type
        // visible: the number 1 becomes fb_level=1, the string "1" becomes level_index="1" with
        // its quotes, so a service that changed type would be noticed.
        for (const auto& [key, value] : record["params"].items()) events.push_back(event + " " + key + "=" + value.dump());
    }
    return events;
}

std::shared_ptr<const Lodgecraft::Content::ContentAssets> Assets() {
    return std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
}

// Holds the temporary folder and undoes the environment variable that the autoplay test sets. The
// environment belongs to the process, so without the unset the value would reach tests that run
// later in it.
class ServicesRun : public Lodgecraft::TestSupport::FolderTest {
protected:
    ServicesRun() : FolderTest("lodgecraft-services") {}
    void TearDown() override {
        ::unsetenv("APPSFLYER_APP_ID");
        FolderTest::TearDown();
    }
    // A save with money enough for both zones, so that the autoplay opens them in a few minutes.
    void RichSave(const std::filesystem::path& path) const {
        // Must run before RunGame, which opens the same path through --save and finds the money
        // there.
        auto store = Engine::SavePath::Open(path.string());
        store->SetInt("Money", 3000);
        store->Commit();
    }
};

}  // namespace

TEST_F(ServicesRun, AnAutoplayRunThatOpensBothZonesTellsEachServiceTheStartAndEveryZoneInItsOwnWords) {
    const auto save = folder / "save" / "save.db";
    RichSave(save);
    // The keys: two from the settings file, one from the environment.
    const auto settings = folder / "services.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads it.
    std::ofstream(settings) << nlohmann::json{{"APPSFLYER_DEV_KEY", kDevKey}, {"FLURRY_API_KEY", kFlurryKey}}.dump();
    ::chmod(settings.c_str(), 0600);
    ::setenv("APPSFLYER_APP_ID", kAppId, 1);

    // Declared outside the block because both captures end with it, while the assertions and the
    // key search below still need the text.
    std::string log;
    int code = 0;
    {
        Engine::LogCapture capture;
        ::testing::internal::CaptureStderr();
        // No --analytics or --analytics-dir is given, so the default applies: files in an
        // "analytics" folder beside the save.
        code = RunGame({"--headless", "--autoplay", "--game-minutes", "6", "--save", save.string(), "--services-settings",
                        settings.string(), "--report", (folder / "report.json").string()});
        log = ::testing::internal::GetCapturedStderr();
        // Captured log lines join the stderr text, so that one search for the keys covers both
        // ways out.
        for (const Engine::LogLine& line : capture.Lines()) log += line.message + "\n";
    }
    ASSERT_EQ(code, 0) << log;
    const auto report = nlohmann::json::parse(ReadFile(folder / "report.json"));
    ASSERT_EQ(report["zonesUnlocked"], 2) << "the run must open both zones for this test to mean anything";

    // The files sit beside the save. The level loop's own start is level 0; the zones count from 1.
    const auto analytics = save.parent_path() / "analytics";
    // Opening zone n reports n as achieved and then starts n+1. With two zones the list therefore
    // ends in a start of level 3 that has no matching achievement. All three services get this
    // same sequence, each under its own event and parameter names.
    EXPECT_EQ(LevelEvents(analytics / "facebook.jsonl"),
              (std::vector<std::string>{"level_started fb_level=0", "level_started fb_level=1", "fb_mobile_level_achieved fb_level=1",
                                        "level_started fb_level=2", "fb_mobile_level_achieved fb_level=2", "level_started fb_level=3"}));
    EXPECT_EQ(LevelEvents(analytics / "appsflyer.jsonl"),
              (std::vector<std::string>{"level_started level_index=\"0\"", "level_started level_index=\"1\"",
                                        "af_level_achieved af_level=\"1\"", "level_started level_index=\"2\"",
                                        "af_level_achieved af_level=\"2\"", "level_started level_index=\"3\""}));
    EXPECT_EQ(LevelEvents(analytics / "flurry.jsonl"),
              (std::vector<std::string>{"level_started level_index=\"0\"", "level_started level_index=\"1\"",
                                        "level_achieved level_index=\"1\"", "level_started level_index=\"2\"",
                                        "level_achieved level_index=\"2\"", "level_started level_index=\"3\""}));

    // No key anywhere: not in the sinks, not in the log, not in the save (read as bytes).
    std::vector<std::filesystem::path> files = {save};
    // The walk starts at the save's folder, which also holds the analytics. The settings file lies
    // one folder higher and stays out of it, as it must: two of the keys are written there on
    // purpose.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save.parent_path())) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Guards against a walk that found nothing, where the search below would pass without having
    // looked at the sinks.
    EXPECT_GE(files.size(), 4u);
    for (const char* key : {kDevKey, kAppId, kFlurryKey}) {
        EXPECT_EQ(log.find(key), std::string::npos) << key << " in the log";
        for (const auto& file : files) EXPECT_EQ(ReadFile(file).find(key), std::string::npos) << key << " in " << file;
    }
}

// The 60 seconds count from the close of an ad, not from its start: shown at 180, closed at 190,
// shown again at 250, and so on to 320 and 390.
TEST(ServicesInTheHost, InterstitialsFallAt180SecondsThenEvery60PlusTheAdsOwnTime) {
    Engine::MemoryStore store;
    ServicesOptions services = ServicesOptions::Silent();
    services.config.advertising.initSeconds = 0;               // ready at once
    services.config.advertising.interstitialLoadSeconds = 0;  // always one ready
    services.config.advertising.interstitialSeconds = 10;
    GameHost host(store, Assets(), 1, services);
    ASSERT_TRUE(host.Load());
    const auto* runtime = host.GetScene().GetSystem<Engine::AdvertisingRuntime>();
    ASSERT_NE(runtime, nullptr);

    std::vector<double> shownAt;
    std::vector<double> closedAt;
    bool showing = false;
    // Records the game time at each change of visibility. The time is read after the step that
    // made the change, so it can be a frame late, which the 0.1 s tolerances below absorb.
    while (host.GameSeconds() < 400) {
        host.Step();
        if (runtime->Interstitial().visible != showing) {
            showing = !showing;
            (showing ? shownAt : closedAt).push_back(host.GameSeconds());
        }
    }
    EXPECT_TRUE(runtime->Banner().visible);
    ASSERT_EQ(shownAt.size(), 4u);
    const double expected[] = {180, 250, 320, 390};
    for (std::size_t i = 0; i < shownAt.size(); ++i) {
        EXPECT_NEAR(shownAt[i], expected[i], 0.1) << "interstitial " << i;
        // The fourth ad opens at about 390 and is due to close at about 400, just where the loop
        // stops, so its closing time may not have been recorded.
        if (i < closedAt.size()) {
            EXPECT_NEAR(closedAt[i] - shownAt[i], 10, 0.1) << "interstitial " << i;
        }
    }
    EXPECT_EQ(runtime->InterstitialsShown(), 4);
}

TEST(ServicesInTheHost, WithoutAdsNoBannerAndNoInterstitialEverShow) {
    Engine::MemoryStore store;
    ServicesOptions services = ServicesOptions::Silent();
    services.config.advertising.enabled = false;
    // With no start-up delay, the missing initialization checked below comes from the disabled
    // flag and not from the 120 steps being too few.
    services.config.advertising.initSeconds = 0;
    GameHost host(store, Assets(), 1, services);
    ASSERT_TRUE(host.Load());
    for (int i = 0; i < 120; ++i) host.Step();
    const auto* runtime = host.GetScene().GetSystem<Engine::AdvertisingRuntime>();
    EXPECT_FALSE(runtime->IsInitialized());
    EXPECT_FALSE(runtime->Banner().visible);
}

TEST(ServicesOptions, TheCommandLineChoosesWhereAnalyticsGoAndWhetherAdsShow) {
    // One command line without the program name, and the analytics output, folder and ads switch
    // it must lead to.
    struct Case {
        std::vector<std::string> args;
        Engine::AnalyticsOutput output;
        std::string folder;
        bool ads;
    };
    // A save in memory has no folder to put files beside, so analytics default to None there.
    // Naming a folder with --analytics-dir brings File back, and an explicit --analytics overrides
    // both. In the last case "none" wins although the folder is still carried through.
    const std::vector<Case> cases = {
        {{}, Engine::AnalyticsOutput::File, "", true},  // the default save's folder
        {{"--save", "/tmp/x/game.db"}, Engine::AnalyticsOutput::File, "/tmp/x/analytics", true},
        {{"--save", ":memory:"}, Engine::AnalyticsOutput::None, "", true},
        {{"--save", ":memory:", "--analytics", "log"}, Engine::AnalyticsOutput::Log, "", true},
        {{"--save", ":memory:", "--analytics-dir", "/tmp/a"}, Engine::AnalyticsOutput::File, "/tmp/a", true},
        {{"--save", "/tmp/x/game.db", "--analytics-dir", "/tmp/a", "--analytics", "none", "--no-ads"},
         Engine::AnalyticsOutput::None, "/tmp/a", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The program name takes the place of argv[0]. It goes in before the pointers are
        // collected, because inserting moves the strings and would leave earlier pointers
        // dangling.
        args.insert(args.begin(), "lodgecraft");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        Options options;
        // An empty result means the options were accepted and the program may go on; a value, such
        // as the 2 expected below for a bad argument, is an exit code.
        ASSERT_FALSE(Lodgecraft::App::ParseOptions(static_cast<int>(argv.size()), argv.data(), options).has_value());
        const ServicesOptions services = Lodgecraft::App::ServicesFor(options);
        EXPECT_EQ(services.config.analytics.output, c.output) << ::testing::PrintToString(c.args);
        EXPECT_EQ(services.config.analytics.folder.string(), c.folder) << ::testing::PrintToString(c.args);
        EXPECT_EQ(services.config.advertising.enabled, c.ads) << ::testing::PrintToString(c.args);
    }
    std::vector<std::string> bad = {"lodgecraft", "--analytics", "socket"};
    std::vector<char*> argv;
    for (auto& a : bad) argv.push_back(a.data());
    Options options;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Lodgecraft::App::ParseOptions(static_cast<int>(argv.size()), argv.data(), options), 2);
    // The message has to name the option at fault, not just report a failure.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--analytics"), std::string::npos);
}
