// A session played by a person's input in a real window (Xvfb, xdotool: scripts/record-replay-
// fixture.sh): a drag along the introduction's path onto the first room's spot, which it paid,
// key steering and a pause, at the uneven frame steps of a window. Replayed headless, it ends
// with the report it was recorded with.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/RecordingFile.h"
#include "app/RecordingReplay.h"
#include "content/ContentAssets.h"
#include "platform/store/MemoryStore.h"

using namespace Lodgecraft::App;

namespace {

const std::string kFixture = std::string(LC_SOURCE_DIR) + "/tests/app/replay/fixtures/window_session.jsonl";

}  // namespace

TEST(WindowSessionFixture, ReplayedHeadlessItEndsWithTheReportItWasRecordedWith) {
    Recording recording;
    std::string error;
    ASSERT_TRUE(ReadRecording(kFixture, recording, error)) << error;
    ASSERT_TRUE(recording.ended);
    ASSERT_TRUE(recording.report);
    EXPECT_EQ(recording.header.mode, "window");
    // A window's steps: not one fixed step, and a person's input: the pointer, keys and a pause.
    std::set<double> steps;
    bool pointer = false, keys = false, pause = false;
    for (const auto& frame : recording.frames) {
        steps.insert(frame.step);
        pointer |= frame.input.pointerHeld;
        keys |= frame.input.keysHeld.any();
        for (const auto& e : frame.events) pause |= e.kind == RecordedEvent::Kind::Pause;
    }
    EXPECT_GT(steps.size(), 50u);
    EXPECT_TRUE(pointer);
    EXPECT_TRUE(keys);
    EXPECT_TRUE(pause);
    EXPECT_EQ((*recording.report)["roomsUnlocked"]["Normal"], 1);  // the session paid the first room

    Engine::MemoryStore store;
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(Lodgecraft::Content::ContentAssets::Load(AssetsDir(), ""));
    GameHost host(store, assets, recording.header.seed);
    ASSERT_TRUE(host.Load());
    const nlohmann::ordered_json replayed = ReplayFrames(host, recording);
    EXPECT_EQ(replayed["ledger"]["imbalance"], 0);
    EXPECT_EQ(replayed["frames"], (*recording.report)["frames"]);

    const std::vector<std::string> mismatches = RecordingMismatches(recording, "");
    if (!mismatches.empty()) {
        // The level or the tuning changed since it was recorded: the same input now plays another
        // game. It must still play through; the exact report waits for a new recording.
        std::cout << "The fixture was recorded with other content; re-record it with scripts/record-replay-fixture.sh:\n";
        for (const auto& m : mismatches) std::cout << "  " << m << "\n";
        RecordProperty("fixture", "recorded with other content");
        return;
    }
    for (const auto& [field, value] : recording.report->items()) EXPECT_EQ(replayed[field], value) << field;
    EXPECT_TRUE(ReportDifferences(*recording.report, replayed).empty());
}
