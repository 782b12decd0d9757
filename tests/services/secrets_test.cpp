// The outside services' keys and names never leave memory: a whole game with every logger on sends,
// logs and saves, and none of the configured values shows up in a sink, a log line or the save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/LevelController.h"
#include "framework/StateGameController.h"
#include "framework/TemplateBasedLevelAsset.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceSettings.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "services/ServicesSetup.h"
#include "services/ServicesTestKit.h"
#include "services/analytics/AppsflyerAnalyticsService.h"
#include "services/analytics/FacebookAnalyticsService.h"
#include "services/analytics/FlurryAnalyticsService.h"
#include "services/analytics/StateBasedAnalyticsEmitter.h"
#include "services/analytics/ZoneAnalyticsEmitter.h"
#include "idle_arcade/UnlockableSlot.h"

using namespace ServicesTest;

namespace {

// Distinct values, so that a leak of any one is caught on its own.
const std::map<std::string, std::string> kEnvironment = {
    {"APPSFLYER_DEV_KEY", "envDevKey7f3a9c1e55b2"},
    {"APPSFLYER_APP_ID", "envAppId31b7c0d2"},
    {"FLURRY_API_KEY", "Q7X5L5R1E7L7O8V5O1E3"},
};
// Overlaps the environment in one key only, so both the precedence and the fallback to the file
// can be checked.
const std::map<std::string, std::string> kFile = {
    {"APPSFLYER_APP_ID", "fileAppIdShadowed81e2"},  // the environment's value wins
    {"FLURRY_NAME", "fileFlurryName5c9d"},
    {"FLURRY_IOS_API_KEY", "Z1I2O1P5P4Z6H9U7Q0W9"},
    {"FLURRY_IOS_NAME", "fileIosName0a4b"},
};

// Adds nothing; it is the level component that the prefab below puts on its root object.
class Level : public Quillon::LevelController {};

// Gathers all seven values, including the file's application id that the environment overrides: a
// value that lost must not leak either.
std::vector<std::string> AllValues() {
    std::vector<std::string> out;
    for (const auto& [k, v] : kEnvironment) out.push_back(v);
    for (const auto& [k, v] : kFile) out.push_back(v);
    return out;
}

// Joins the contents of every regular file below the folder, subfolders included, so the save and
// the analytics output are searched as raw bytes. The settings file is skipped because the test
// itself writes the values there.
std::string Everything(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "services.json") all += ReadFile(entry.path());
    }
    return all;
}

// Runs the whole game once for each output, since events take a different way out in each.
class NoSecretLeaves : public ::testing::TestWithParam<Engine::AnalyticsOutput> {};

TEST_P(NoSecretLeaves, NoConfiguredValueAppearsInAnySinkLogLineOrTheSave) {
    TempFolder folder;
    const std::filesystem::path settingsFile = folder / "services.json";
    {
        nlohmann::json json(kFile);
        WriteFile(settingsFile, json.dump());
        ::chmod(settingsFile.c_str(), 0600);
    }
    // Starts before the settings are loaded, so whatever loading logs is searched as well.
    Engine::LogCapture log;
    LoggerTags tags{{"default", "analytics"}};
    // The lookup function takes the place of the process environment. A null result means the name
    // is not set, which lets the file's value through. The pointers it returns stay valid because
    // the map lives as long as the program.
    const Engine::ServiceSettings settings = Engine::ServiceSettings::Load(settingsFile, [](const char* name) -> const char* {
        auto it = kEnvironment.find(name);
        return it == kEnvironment.end() ? nullptr : it->second.c_str();
    });
    // The values were taken, from the environment before the file.
    EXPECT_EQ(settings.appsFlyerAppId.Reveal(), kEnvironment.at("APPSFLYER_APP_ID"));
    // This name is set in the file only, so it shows the fallback.
    EXPECT_EQ(settings.flurryName.Reveal(), kFile.at("FLURRY_NAME"));
    // Formatting and streaming are separate ways to print a value, so each is checked for the
    // mask.
    EXPECT_EQ(fmt::format("{}", settings.appsFlyerDevKey), "(hidden)");
    std::ostringstream streamed;
    streamed << settings.flurryApiKey;
    EXPECT_EQ(streamed.str(), "(hidden)");

    {
        // The store is declared before the scene and so outlives the commit system that uses it.
        // Both are gone at the end of this block, before the files are read and searched.
        Engine::SqliteStore store(folder / "save.db");
        Engine::Scene scene;
        scene.AddSystem<Engine::StoreCommitSystem>(store);
        Engine::AnalyticsSettings analytics;
        analytics.output = GetParam();
        // Inside the test's folder, so that Everything() finds what the file output writes.
        analytics.folder = folder / "analytics";
        auto& clients = scene.AddSystem<Engine::AnalyticsClients>(scene.GetTime(), analytics);

        auto storage = std::make_shared<Quillon::LevelStorage>();
        auto level = std::make_shared<Quillon::TemplateBasedLevelAsset>();
        level->levelTemplate = Engine::Prefab("Level", [](Engine::Scene& s) -> Engine::GameObject& {
            auto& root = s.CreateGameObject("Level");
            root.AddComponent<Level>();
            return root;
        });
        storage->levelAssets.push_back(level);
        Quillon::StateGameController* controller = nullptr;
        IdleArcade::UnlockableSlot* slot = nullptr;
        {
            auto build = scene.Build();
            auto& manager = Lodgecraft::ServicesSetup::BuildAnalytics(scene, settings);
            manager.logger.enableLogger = true;
            // Each service has a logger of its own; turning on the manager's alone would leave
            // their messages out of the search.
            for (const auto& service : manager.services) service->logger.enableLogger = true;
            auto& game = scene.CreateGameObject("Game");
            controller = &game.AddComponent<Quillon::StateGameController>();
            controller->levelStorage = storage;
            controller->store = &store;
            game.AddComponent<Quillon::Template::StateBasedAnalyticsEmitter>();
            slot = &scene.CreateGameObject("Zone").AddComponent<IdleArcade::UnlockableSlot>();
            slot->Init(50);
            auto& zones = scene.CreateGameObject("ZoneAnalytics").AddComponent<Lodgecraft::ZoneAnalyticsEmitter>();
            zones.zoneList.emplace_back(slot);
        }
        controller->StartNextLevel();
        // Gives the level and the analytics clients frames to start before the level is ended.
        for (int i = 0; i < 60; ++i) scene.Step(kFrame);
        controller->CurrentSession()->GetLevelController()->EndLevel();
        slot->SetCurrentValue(0);
        auto* appsflyer = scene.FindObjectOfType<Quillon::Analytics::AppsflyerAnalyticsService>();
        // Called directly, as no server answers here, so that the text logged on a failed
        // conversion is searched too.
        appsflyer->onConversionDataFail("network down");
        // More frames for the last events and the save to be written before the scene is
        // destroyed.
        for (int i = 0; i < 10; ++i) scene.Step(kFrame);
        // An idle client could not leak anything, so each must be running for the search to mean
        // something.
        ASSERT_TRUE(clients.AppsFlyer().IsStarted());
        ASSERT_TRUE(clients.Flurry().IsBuilt());
        ASSERT_TRUE(clients.Facebook().IsInitialized());
        // The fallback is -1, so 0 can only come from a stored value: the first level was recorded
        // as achieved.
        ASSERT_EQ(store.GetInt("PLAYER_ACHIEVED_LEVEL", -1), 0);
    }

    // The line break after each message keeps a match from running across two of them.
    std::string logText;
    for (const auto& line : log.Lines()) logText += line.message + "\n";
    const std::string files = Everything(folder.path);
    // Something of each kind was written, so the search below is not over nothing.
    EXPECT_NE(files.find("PLAYER_ACHIEVED_LEVEL"), std::string::npos);
    EXPECT_NE(logText.find("Appsflyer Level achieved: 0"), std::string::npos);
    // Events go either to files or to the log, so their names are looked for only where this run
    // sends them.
    const std::string& delivered = GetParam() == Engine::AnalyticsOutput::File ? files : logText;
    for (const char* event : {"af_level_achieved", "fb_mobile_level_achieved", "fb_mobile_activate_app", "level_started"}) {
        EXPECT_NE(delivered.find(event), std::string::npos) << event;
    }
    // Unlike the event names, the values are searched for in both places whatever the output is.
    for (const std::string& value : AllValues()) {
        EXPECT_EQ(files.find(value), std::string::npos) << "a file holds " << value;
        EXPECT_EQ(logText.find(value), std::string::npos) << "the log holds " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoSecretLeaves,
                         ::testing::Values(Engine::AnalyticsOutput::File, Engine::AnalyticsOutput::Log),
                         [](const auto& info) {
                             // Names the runs File and Log in place of 0 and 1; the test framework
                             // needs these names to be unique and free of spaces and punctuation.
                             return std::string(info.param == Engine::AnalyticsOutput::File ? "File" : "Log");
                         });

}  // namespace
