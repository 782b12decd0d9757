// Remote tuning reads through the manager and its back-ends, with the engine's remote settings
// served from a local file.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/RemoteSettings.h"
#include "services/ServicesTestKit.h"
#include "services/remote_config/FirebaseRemoteConfig.h"
#include "services/remote_config/RemoteConfigManager.h"
#include "services/remote_config/StagecoreRemoteConfigImplementation.h"
#include "services/remote_config/StagecoreRemoteSettingImplementation.h"

using namespace Quillon;
using namespace ServicesTest;

namespace {

// Uses the same keys as the settings files below but different values (7 against 4, for example),
// so a default cannot be mistaken for a value read. 0.25 is exact in binary, which makes the float
// comparison by equality sound.
void ExpectDefaults() {
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 7);
    EXPECT_EQ(RemoteConfigManager::GetFloat("vipPercent", 0.25f), 0.25f);
    EXPECT_EQ(RemoteConfigManager::GetString("greeting", "hello"), "hello");
}

TEST(RemoteConfig, WithoutAManagerEveryReadGivesItsDefault) {
    // Checks the precondition first: a manager left over from another test would make the reads
    // below prove nothing.
    ASSERT_EQ(RemoteConfigManager::Instance(), nullptr);
    ExpectDefaults();
}

template <class Backend>
struct BackendCase {
    // The scene is local, so its manager goes away when the function returns and the next back-end
    // starts without an instance.
    static void Check() {
        Engine::Scene scene;
        {
            auto build = scene.Build();
            auto& object = scene.CreateGameObject("RemoteConfig");
            // The right side of an assignment is evaluated first, so the back-end is added before
            // the manager here; Make() below adds them the other way round.
            object.AddComponent<RemoteConfigManager>().serviceRef = &object.AddComponent<Backend>();
        }
        ASSERT_NE(RemoteConfigManager::Instance(), nullptr);
        ExpectDefaults();
    }
};

TEST(RemoteConfig, BackendsWithoutValuesAlwaysGiveTheDefault) {
    BackendCase<FirebaseRemoteConfig>::Check();
    BackendCase<StagecoreRemoteConfigImplementation>::Check();
    // The remote settings back-end in a scene without remote settings.
    Engine::LogCapture log;
    // The capture is already running, so a warning given while the back-end is created is caught
    // as well as one given on a read.
    BackendCase<StagecoreRemoteSettingImplementation>::Check();
    EXPECT_TRUE(log.Contains("finds no remote settings"));
}

TEST(RemoteConfig, AManagerWithoutABackendGivesTheDefault) {
    Engine::Scene scene;
    // serviceRef stays unset, so the manager has nothing to ask and must return the caller's
    // default itself.
    scene.CreateGameObject("RemoteConfig").AddComponent<RemoteConfigManager>();
    ExpectDefaults();
}

// Member order matters: file is built from folder, and scene, declared after both, is destroyed
// before the folder is removed. The two raw pointers refer to objects of the scene and dangle once
// it is reset.
struct RemoteSettingsScene : ::testing::Test {
    TempFolder folder;
    std::filesystem::path file = folder / "remote.json";
    std::unique_ptr<Engine::Scene> scene;
    Engine::RemoteSettings* settings = nullptr;
    StagecoreRemoteSettingImplementation* backend = nullptr;

    // Call it after writing the file: the values found at creation can be read at once, without a
    // step. The settings system is added before the back-end, which would otherwise find no remote
    // settings and warn.
    void Make() {
        scene = std::make_unique<Engine::Scene>();
        settings = &scene->AddSystem<Engine::RemoteSettings>(file);
        auto build = scene->Build();
        auto& object = scene->CreateGameObject("RemoteConfig");
        auto& manager = object.AddComponent<RemoteConfigManager>();
        backend = &object.AddComponent<StagecoreRemoteSettingImplementation>();
        manager.serviceRef = backend;
    }
};

TEST_F(RemoteSettingsScene, ReadsTheValueOfItsKindAndTheDefaultForAnythingElse) {
    WriteFile(file, R"({"spawnDelay": 4, "vipPercent": 0.5, "greeting": "welcome", "big": 3000000000,
                       "flag": true, "nested": {"a": 1}, "huge": 1e300, "negative": -12})");
    Make();
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 4);
    EXPECT_EQ(RemoteConfigManager::GetFloat("vipPercent", 0.25f), 0.5f);
    EXPECT_EQ(RemoteConfigManager::GetFloat("spawnDelay", 0.25f), 4.0f);  // an integer is a number too
    EXPECT_EQ(RemoteConfigManager::GetString("greeting", "hello"), "welcome");
    EXPECT_EQ(RemoteConfigManager::GetInt("negative", 7), -12);
    // GetInt does not round or clamp: 0.5 is not an integer, and 3000000000 is above the int
    // maximum of 2147483647, so both give 7. A boolean does not count as a number.
    for (const char* key : {"missing", "vipPercent", "greeting", "big", "flag", "nested"}) {
        EXPECT_EQ(RemoteConfigManager::GetInt(key, 7), 7) << key;
    }
    // 1e300 fits a double but is beyond a float's limit of about 3.4e38, so "huge" gives the
    // default instead of infinity. "big" is left out of this list because a float can represent
    // its size.
    for (const char* key : {"missing", "greeting", "flag", "nested", "huge"}) {
        EXPECT_EQ(RemoteConfigManager::GetFloat(key, 0.25f), 0.25f) << key;
    }
    // Numbers are not turned into text: "spawnDelay" gives "hello", not "4".
    for (const char* key : {"missing", "spawnDelay", "flag", "nested"}) {
        EXPECT_EQ(RemoteConfigManager::GetString(key, "hello"), "hello") << key;
    }
}

TEST_F(RemoteSettingsScene, TheFetchAskedAtCreationCompletesAtTheNextFrameAndPicksUpNewValues) {
    WriteFile(file, R"({"spawnDelay": 4})");
    Make();
    std::vector<std::string> answers;
    // Subscribing after Make() is early enough, because the fetch asked for at creation reports
    // only during the next step.
    settings->Completed.Subscribe([&](bool fromServer, bool changed, int response) {
        answers.push_back(fmt::format("{:d}{:d} {}", fromServer, changed, response));
    });
    // The file is rewritten while the fetch is pending. Reads keep giving 4 until the step, then
    // 9, so the fetch takes the file's content at completion and not at the time of asking.
    WriteFile(file, R"({"spawnDelay": 9})");
    EXPECT_EQ(backend->UpdatesCompleted(), 0);
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 4);
    scene->Step(kFrame);
    EXPECT_EQ(backend->UpdatesCompleted(), 1);
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 9);

    // The file is the same as at the last fetch, so this one succeeds without a change.
    settings->ForceUpdate();
    scene->Step(kFrame);
    // Each entry is the two flags as digits and then the response: "11 200" for the step from 4 to
    // 9, "10 200" for the repeat with nothing changed.
    EXPECT_EQ(answers, (std::vector<std::string>{"11 200", "10 200"}));
}

TEST_F(RemoteSettingsScene, AFileThatTurnsBadKeepsTheValuesReadBefore) {
    WriteFile(file, R"({"spawnDelay": 4})");
    Make();
    // Lets the creation's fetch finish before subscribing, so that responses holds only the six
    // fetches forced below.
    scene->Step(kFrame);
    std::vector<int> responses;
    settings->Completed.Subscribe([&](bool, bool, int response) { responses.push_back(response); });
    Engine::LogCapture log;
    WriteFile(file, R"({"spawnDelay": )");
    settings->ForceUpdate();
    scene->Step(kFrame);
    // Valid JSON, but a list at the top level where an object of keys is needed, so it counts as
    // bad content too.
    WriteFile(file, R"([1, 2])");
    settings->ForceUpdate();
    scene->Step(kFrame);
    // Numbers no double holds, nesting past the limit, a key given twice: refused, not aborted on.
    for (const char* text : {R"({"spawnDelay": 1e400})", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                             R"({"spawnDelay": 5, "spawnDelay": 6})"}) {
        // Each text needs its own ForceUpdate and step, as one fetch gives one answer. For the key
        // given twice neither 5 nor 6 is taken.
        WriteFile(file, text);
        settings->ForceUpdate();
        scene->Step(kFrame);
    }
    std::filesystem::remove(file);
    settings->ForceUpdate();
    scene->Step(kFrame);
    // Two bad files above and three in the loop make five bad contents; the removed file makes the
    // sixth answer.
    EXPECT_EQ(responses, (std::vector<int>{Engine::RemoteSettings::kBadContent, Engine::RemoteSettings::kBadContent,
                                           Engine::RemoteSettings::kBadContent, Engine::RemoteSettings::kBadContent,
                                           Engine::RemoteSettings::kBadContent, Engine::RemoteSettings::kNotFound}));
    EXPECT_TRUE(log.Contains("out of range"));
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels"));
    EXPECT_TRUE(log.Contains("given twice"));
    // After six failed fetches in a row the value is still the 4 of the last good read.
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 4);
    EXPECT_TRUE(log.Contains("not valid JSON"));
    EXPECT_TRUE(log.Contains(file.string()));
}

TEST_F(RemoteSettingsScene, ASecondManagerRemovesItsOwnObjectAndReadsKeepGoingToTheFirst) {
    WriteFile(file, R"({"spawnDelay": 4})");
    Make();
    RemoteConfigManager* first = RemoteConfigManager::Instance();
    auto& other = scene->CreateGameObject("RemoteConfig2");
    // The reference is taken while the object is alive and can be asked about it afterwards; using
    // `other` itself after the step would touch a destroyed object.
    Engine::Ref<Engine::GameObject> otherRef(&other);
    auto& second = other.AddComponent<RemoteConfigManager>();
    // This back-end has no values, so if the second manager had taken over, the last read would
    // give 7 and not 4.
    second.serviceRef = &other.AddComponent<FirebaseRemoteConfig>();
    scene->Step(kFrame);
    EXPECT_TRUE(otherRef.IsNull());
    EXPECT_EQ(RemoteConfigManager::Instance(), first);
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 4);
}

TEST_F(RemoteSettingsScene, TheManagerIsGoneWithItsSceneAndReadsFallBackToDefaults) {
    WriteFile(file, R"({"spawnDelay": 4})");
    Make();
    EXPECT_EQ(RemoteConfigManager::GetInt("spawnDelay", 7), 4);
    // Destroys the manager with its objects, and leaves settings and backend dangling. The file
    // still says 4, so the defaults below show that nothing of the old scene is consulted.
    scene.reset();
    EXPECT_EQ(RemoteConfigManager::Instance(), nullptr);
    ExpectDefaults();
}

}  // namespace
