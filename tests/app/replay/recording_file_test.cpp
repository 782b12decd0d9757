// The recording's reader: a file this game wrote reads back whole; a damaged one is refused with
// its line and the reason, or, when only its end is missing (a crash), read up to the damage.
#include <gtest/gtest.h>

#include <string>

#include "app/RecordingFile.h"
#include "app/RecordingReplay.h"

using namespace Lodgecraft::App;

namespace {

// The pieces join into one line, as each line of a recording is one JSON object. The damaged cases
// below search this text for the exact fields they replace, so a change of spelling or spacing
// here breaks them.
const std::string kHeader =
    R"({"lodgecraftRecording":1,"version":"0.1.0","seed":7,"mode":"window","ads":true,)"
    R"("content":{"levels/level1.json":"fnv1a64:0123456789abcdef"},"save":null})";

// Builds a recording from its header, its frames and its end. `frames` must bring its own line
// breaks, while `end` gets one added; an empty `end` leaves the line out. The default end counts
// two frames to match kTwoFrames, and its report has "money" before "a" on purpose.
std::string File(const std::string& frames, const std::string& end = R"({"end":{"frames":2,"report":{"money":5,"a":1}}})") {
    return kHeader + "\n" + frames + (end.empty() ? "" : end + "\n");
}

// The second frame leaves out "dt", "p", "h" and "pd", so reading it shows which values carry over
// from the frame before and which do not.
const std::string kTwoFrames = R"({"f":0,"dt":0.016,"p":[10.5,20],"h":true,"pd":1})" "\n"
                               R"({"f":1,"k":["W"],"kd":["W"],"e":[{"t":"pause"},{"t":"ad","at":[1,2],"size":[540,960]}]})" "\n";

}  // namespace

TEST(RecordingFile, AWellFormedFileReadsBackWithItsStepsInputEventsAndReport) {
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(File(kTwoFrames), r, error)) << error;
    EXPECT_EQ(r.header.seed, 7u);
    EXPECT_EQ(r.header.mode, "window");
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].step, 0.016);
    EXPECT_EQ(r.frames[1].step, 0.016);  // left out: the step before
    EXPECT_TRUE(r.frames[0].input.pointerWentDown);
    // The press belongs to its own frame and is not carried over. The held state and the position
    // are, so the second frame still has the pointer down at (10.5, 20).
    EXPECT_FALSE(r.frames[1].input.pointerWentDown);
    EXPECT_TRUE(r.frames[1].input.pointerHeld);
    EXPECT_EQ(r.frames[1].input.pointerPosition, glm::vec2(10.5f, 20));
    ASSERT_EQ(r.frames[1].events.size(), 2u);
    EXPECT_EQ(r.frames[1].events[1].kind, RecordedEvent::Kind::AdPress);
    EXPECT_EQ(r.frames[1].events[1].size, glm::vec2(540, 960));
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(r.warning.empty());
    ASSERT_TRUE(r.report);
    // A container that sorts its keys would give "a" first.
    EXPECT_EQ(r.report->begin().key(), "money");  // in the order it was written
}

TEST(RecordingFile, ACrashLeavesAFileThatReadsUpToItWithAWarning) {
    // Cut off in the middle of a frame's line, and with no end at all.
    for (const std::string& text : {File(kTwoFrames + R"({"f":2,"dt":0.0)", ""), File(kTwoFrames, "")}) {
        Recording r;
        std::string error;
        ASSERT_TRUE(ParseRecording(text, r, error)) << error;
        // The first text has a third frame cut off inside its number. That frame is dropped whole
        // rather than read with half a value, so both texts give two frames.
        EXPECT_EQ(r.frames.size(), 2u);
        // A missing end is no error, but it has to be visible: `ended` stays false, there is no
        // report to compare with, and the warning is set.
        EXPECT_FALSE(r.ended);
        EXPECT_FALSE(r.report);
        EXPECT_FALSE(r.warning.empty());
    }
}

TEST(RecordingFile, DamagedFilesAreRefusedWithTheLineAndTheReason) {
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"not json\n", "line 1"},
        {R"({"hello":1})" "\n", "not a Lodgecraft recording"},
        {R"({"lodgecraftRecording":99})" "\n", "format"},
        {File("", "").replace(kHeader.find("\"seed\":7"), 8, "\"seed\":-7"), "seed"},
        {File("", "").replace(kHeader.find("\"mode\":\"window\""), 15, "\"mode\":\"tv\""), "mode"},
        {File("", "").replace(kHeader.find("fnv1a64:0123"), 12, "md5:0123"), "content hash"},
        {File("", "").replace(kHeader.find("\"save\":null"), 11, R"("save":{"copy":"../../etc/passwd","hash":"fnv1a64:0123456789abcdef"})"),
         "beside the recording"},
        {File(R"({"f":1,"dt":0.016})" "\n", ""), "line 2: frame 0"},
        {File(R"({"f":0})" "\n", ""), "first frame needs its step"},
        {File(R"({"f":0,"dt":-1})" "\n", ""), "'dt'"},
        {File(R"({"f":0,"dt":1e999})" "\n", ""), "line 2"},
        {File(R"({"f":0,"dt":0.01,"x":1})" "\n", ""), "unknown field \"x\""},
        {File(R"({"f":0,"dt":0.01,"p":["a",1]})" "\n", ""), "'p'"},
        {File(R"({"f":0,"dt":0.01,"e":[{"t":"explode"}]})" "\n", ""), "unknown event"},
        {File(R"({"f":0,"dt":0.01,"e":[{"t":"ad","at":[1,2]}]})" "\n", ""), "ad press"},
        {File("[1,2]\n" + kTwoFrames, ""), "line 2: not a JSON object"},
        {File(kTwoFrames, R"({"end":{"frames":5}})"), "counts"},
        {File(kTwoFrames) + R"({"f":2,"dt":0.01})" "\n", "after the end"},
        {File(kTwoFrames, R"({"end":{"frames":2,"report":[1]}})"), "report must be an object"},
    };
    for (const auto& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n  said: " << error;
        // Keeps the message short however long the damaged line is.
        EXPECT_LT(error.size(), 300u) << error;
    }
}

TEST(RecordingFile, ARecordingOfAnotherVersionOrOtherContentIsNamedAsSuch) {
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(File(kTwoFrames), r, error)) << error;
    // Changed after parsing: a recording of another version still reads, and the difference is
    // reported by RecordingMismatches, not by the reader.
    r.header.version = "0.0.9";
    const auto mismatches = RecordingMismatches(r, "");
    ASSERT_FALSE(mismatches.empty());
    // The version is expected first in the list. The content entries have no fixed place here, so
    // the loop below searches for the level among all of them.
    EXPECT_NE(mismatches[0].find("0.0.9"), std::string::npos) << mismatches[0];
    bool level = false;
    for (const auto& m : mismatches) level |= m.find("levels/level1.json") != std::string::npos;
    EXPECT_TRUE(level);  // its made-up hash is not the shipped level's
}

TEST(RecordingFile, ReportDifferencesNameEveryFieldByItsPath) {
    // The two differ in each way there is to report: a plain value, one inside an object, one
    // inside a list, a field only in the first and a field only in the second. rooms.Normal and
    // list[0] are equal and must not be listed, which leaves five.
    const auto a = nlohmann::ordered_json::parse(R"({"money":5,"rooms":{"Normal":1,"Family":0},"list":[1,2],"gone":1})");
    const auto b = nlohmann::ordered_json::parse(R"({"money":6,"rooms":{"Normal":1,"Family":2},"list":[1,3],"new":true})");
    const auto d = ReportDifferences(a, b);
    ASSERT_EQ(d.size(), 5u);
    // The order is part of the result: the first report's fields as they were written, then those
    // found only in the second. A nested field is named with a dot, a list entry by its index from
    // 0.
    EXPECT_EQ(d[0], "money: recorded 5, replayed 6");
    EXPECT_EQ(d[1], "rooms.Family: recorded 0, replayed 2");
    EXPECT_EQ(d[2], "list[1]: recorded 2, replayed 3");
    EXPECT_EQ(d[3], "gone: recorded 1, replayed nothing");
    EXPECT_EQ(d[4], "new: recorded nothing, replayed true");
    EXPECT_TRUE(ReportDifferences(a, a).empty());
}
