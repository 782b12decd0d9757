// The engine's remote settings read from a local file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/RemoteSettings.h"

namespace {

// A fetch with no source still answers, but only later: ForceUpdate itself calls no subscriber,
// and Completed fires during the next scene step.
TEST(RemoteSettings, WithoutAFileEveryReadIsTheDefaultAndAFetchSaysSo) {
    Engine::Scene scene;
    auto& settings = scene.AddSystem<Engine::RemoteSettings>();
    EXPECT_EQ(settings.GetInt("a", 3), 3);
    EXPECT_EQ(settings.GetFloat("a", 1.5f), 1.5f);
    EXPECT_EQ(settings.GetString("a", "d"), "d");
    EXPECT_FALSE(settings.HasKey("a"));
    int response = 0;
    // Starts as the opposite of the expected answer, so the last check passes only if the callback
    // ran.
    bool fromServer = true;
    settings.Completed.Subscribe([&](bool f, bool, int r) {
        fromServer = f;
        response = r;
    });
    settings.ForceUpdate();
    EXPECT_EQ(response, 0);  // not inside the call
    scene.Step(1.0 / 60);
    EXPECT_EQ(response, Engine::RemoteSettings::kNoSource);
    EXPECT_FALSE(fromServer);
}

TEST(RemoteSettings, IntegersMustFitThirtyTwoBitsAndFloatsAFloat) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lc-remote-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern itself becomes the folder's path and serves
    // for the removal at the end.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(pattern) / "remote.json";
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before the settings read it.
    std::ofstream(file) << R"({"max": 2147483647, "min": -2147483648, "over": 2147483648, "under": -2147483649,
                                "u64": 18446744073709551615, "f": 3.5, "tooBig": 1e39})";
    Engine::RemoteSettings settings(file);
    EXPECT_EQ(settings.GetInt("max", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ(settings.GetInt("min", 0), -2147483647 - 1);
    // One past the largest int gives the caller's default, neither a wrapped nor a clamped value.
    EXPECT_EQ(settings.GetInt("over", 7), 7);
    EXPECT_EQ(settings.GetInt("under", 7), 7);
    EXPECT_EQ(settings.GetInt("u64", 7), 7);
    // A fraction is not cut down to 3; the integer read falls back to 7.
    EXPECT_EQ(settings.GetInt("f", 7), 7);
    EXPECT_EQ(settings.GetFloat("f", 0), 3.5f);
    // 1e39 fits a double but lies above the largest float, about 3.4e38.
    EXPECT_EQ(settings.GetFloat("tooBig", 1), 1.0f);
    // HasKey tells whether the key is present, not whether its value fits some type.
    EXPECT_TRUE(settings.HasKey("tooBig"));
    std::filesystem::remove_all(pattern);
}

}  // namespace
