// A screenshot run simulates undrawn at the headless frame time up to shortly before its moment:
// the moment it draws is the one a headless run of the same seed reaches.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/Bitmap.h"
#include "support/app/GameRun.h"

namespace {

using Lodgecraft::TestSupport::RunGame;

// The base class supplies Path(), which places both reports and the picture in the fixture's own
// folder.
class ScreenshotFastPath : public Lodgecraft::TestSupport::FolderTest {
protected:
    ScreenshotFastPath() : FolderTest("lc-shot-fast") {}
};

TEST_F(ScreenshotFastPath, ThePictureAtTShowsTheGameAHeadlessRunReachesAtT) {
    const std::vector<std::string> common = {"--autoplay", "--seed", "3", "--save", ":memory:", "--no-ads", "--analytics", "none"};
    std::vector<std::string> headless = common;
    // 1.5 game minutes are 90 seconds, the moment the window run gives to --screenshot-after, so
    // both reports describe the same point of seed 3.
    headless.insert(headless.end(), {"--headless", "--game-minutes", "1.5", "--report", Path("headless.json")});
    std::vector<std::string> window = common;
    window.insert(window.end(), {"--mute", "--screenshot", Path("shot.png"), "--screenshot-after", "90", "--report", Path("window.json")});
    ASSERT_EQ(RunGame(headless), 0);
    ASSERT_EQ(RunGame(window), 0);

    const auto a = nlohmann::json::parse(Lodgecraft::TestSupport::ReadFile(Path("headless.json")));
    const auto b = nlohmann::json::parse(Lodgecraft::TestSupport::ReadFile(Path("window.json")));
    // Reading with at() throws on a missing key, so a field that leaves the report fails the test
    // instead of being passed over.
    for (const char* key : {"money", "income", "groupsSpawned", "groupsServed", "roomsCleaned", "roomsUnlocked", "zonesUnlocked",
                            "staffHired", "upgrades", "introduction"}) {
        EXPECT_EQ(a.at(key), b.at(key)) << key;
    }
    // Two runs in which nobody was served would also agree on the counts above, so some play is
    // required.
    EXPECT_GT(Lodgecraft::TestSupport::SumCounts(a.at("groupsServed")), 0) << "nothing happened by then";
    // The tolerance leaves room for about one frame of 1/60 s, no more.
    EXPECT_NEAR(b.at("gameSeconds").get<double>(), 90.0, 0.02);

    Engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(Engine::Bitmap::ReadPng(Path("shot.png"), image, &error)) << error;
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
}

}  // namespace
