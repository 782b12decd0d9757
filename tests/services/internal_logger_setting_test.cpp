// The shared tag list of the internal loggers, loaded by resource path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/InternalLogger.h"
#include "services/InternalLoggerSetting.h"
#include "services/Resources.h"
#include "services/ServicesTestKit.h"

using Quillon::InternalLoggerSetting;
using Quillon::Resources;

namespace {

// Loads the shared record afresh before and after, with the resource root put back.
struct SharedRecord : ::testing::Test {
    // A null record empties the cache, so the next Shared() call loads again instead of handing
    // back what an earlier test left there.
    void SetUp() override { InternalLoggerSetting::SetShared(nullptr); }
    void TearDown() override {
        Resources::SetRoot({});
        InternalLoggerSetting::SetShared(nullptr);
    }
};

TEST_F(SharedRecord, IsLoadedFromTheGamesResourceOnFirstUseAndKept) {
    Engine::LogCapture log;
    auto first = InternalLoggerSetting::Shared();
    EXPECT_EQ(first->EnabledTags, (std::vector<std::string>{"default", "analytics"}));
    // Compares the pointers, not the contents: a second load with equal tags would still fail
    // here.
    EXPECT_EQ(InternalLoggerSetting::Shared(), first);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Resources::FileOf(InternalLoggerSetting::kResourcePath).filename(), "InternalLoggerSetting.json");
}

TEST_F(SharedRecord, AMissingOrRefusedRecordIsAWarningAndTheDefaultTagListIsUsed) {
    ServicesTest::TempFolder root;
    Resources::SetRoot(root.path);
    std::filesystem::create_directories(root.path / "Quillon");
    const auto file = root.path / "Quillon" / "InternalLoggerSetting.json";
    struct Case {
        const char* text;  // null: no file
        const char* says;
    };
    // The cases share one file and run in order. The null case must come first, because every
    // later case leaves a file behind. In the 1e400 case the bracket is character 17, so column 18
    // is where the number starts; a double ends near 1.8e308.
    for (const Case& c : {Case{nullptr, "is missing"}, Case{"{\"EnabledTags\": [1]}", "EnabledTags[0]: expected a text"},
                          Case{"{\"enabledTags\": []}", "enabledTags: unknown field"}, Case{"[", "not valid JSON"},
                          Case{"{\"EnabledTags\": [1e400]}", "line 1, column 18: the number \"1e400\" is out of range"},
                          Case{"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nested deeper than 64 levels"}}) {
        SCOPED_TRACE(c.says);
        // Without this the default list kept from the previous case would be reused, nothing would
        // be loaded and no warning would be logged.
        InternalLoggerSetting::SetShared(nullptr);
        if (c.text) ServicesTest::WriteFile(file, c.text);
        Engine::LogCapture log;
        Quillon::InternalLogger logger;
        // The Log call below is what triggers the load, and it does so only for an enabled logger.
        logger.enableLogger = true;
        logger.Log("still written under the default tag");
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_TRUE(log.Contains("still written under the default tag"));
        // A refused record has no partial effect: even the empty list under the misspelt
        // "enabledTags" leaves the default tag on.
        EXPECT_EQ(InternalLoggerSetting::Shared()->EnabledTags, std::vector<std::string>{"default"});
    }
}

TEST_F(SharedRecord, DisabledLoggersNeverLoadTheRecord) {
    ServicesTest::TempFolder root;
    Resources::SetRoot(root.path);  // empty: loading would warn
    Engine::LogCapture log;
    Quillon::InternalLogger logger;
    logger.Log("nothing");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(InternalLoggerSettingJson, AnEmptyListTurnsEveryTagOffAndAnAbsentOneKeepsTheDefault) {
    EXPECT_TRUE(InternalLoggerSetting::FromJson(nlohmann::json::parse(R"({"EnabledTags": []})")).EnabledTags.empty());
    EXPECT_EQ(InternalLoggerSetting::FromJson(nlohmann::json::object()).EnabledTags, std::vector<std::string>{"default"});
    // FromJson throws on a wrong type and does not take a lone text as a list of one. Turning a
    // refusal into a warning happens in the loading path tested above.
    EXPECT_THROW(InternalLoggerSetting::FromJson(nlohmann::json::parse(R"({"EnabledTags": "default"})")),
                 std::invalid_argument);
}

TEST(Resources, PathsThatLeaveTheRootOrUseOtherCharactersAreRefused) {
    // "Quillon/../../x" goes down one folder and up two, ending above the root. "./x" and
    // "Quillon//x" would stay inside it and are refused all the same.
    for (const char* path : {"", "/etc/passwd", "../secrets", "Quillon/../../x", "Quillon//x", "Quillon/", "a b", "a\\b",
                             "./x", "Quillon/%2e%2e"}) {
        EXPECT_TRUE(Resources::FileOf(path).empty()) << path;
    }
    // An accepted path is given without its extension; ".json" is added under the root.
    EXPECT_EQ(Resources::FileOf("Quillon/InternalLoggerSetting"), Resources::Root() / "Quillon/InternalLoggerSetting.json");
    Engine::LogCapture log;
    // A refused path gives an empty optional and a log line, not an exception.
    EXPECT_FALSE(Resources::LoadJson("../x").has_value());
    EXPECT_TRUE(log.Contains("is not a resource path"));
}

}  // namespace
