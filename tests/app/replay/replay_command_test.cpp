// `lodgecraft --record` and `--replay` from the command line, headless: a session started from a
// saved game replays to its report on a copy of that save (the save itself is left alone); a
// recording of another version or with a changed frame says so; bad paths are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app/GameRun.h"

using Lodgecraft::TestSupport::ReadFile;
using Lodgecraft::TestSupport::RunGame;

namespace {

class ReplayCommand : public Lodgecraft::TestSupport::FolderTest {
protected:
    ReplayCommand() : FolderTest("lc-replay-command") {}

    int Run(std::vector<std::string> args, std::string* err = nullptr) {
        testing::internal::CaptureStderr();
        const int code = RunGame(std::move(args));
        const std::string text = testing::internal::GetCapturedStderr();
        if (err) *err = text;
        return code;
    }
    void Rewrite(const std::string& path, const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        in.close();
        edit(lines);
        std::ofstream out(path, std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
};

}  // namespace

TEST_F(ReplayCommand, ASessionFromASavedGameReplaysToItsReportOnACopyOfTheSave) {
    const std::string save = Path("save.db");
    // A first game leaves a save with rooms open and money.
    ASSERT_EQ(Run({"--headless", "--autoplay", "--game-minutes", "2", "--seed", "2", "--save", save, "--analytics", "none"}), 0);
    const std::string savedBefore = ReadFile(save);
    ASSERT_FALSE(savedBefore.empty());

    const std::string rec = Path("session.jsonl");
    ASSERT_EQ(Run({"--headless", "--autoplay", "--game-minutes", "1", "--seed", "3", "--save", save, "--analytics", "none", "--record",
                   rec, "--report", Path("played.json")}),
              0);
    ASSERT_TRUE(std::filesystem::exists(rec + ".save.db"));
    const std::string savedAfterPlay = ReadFile(save);

    std::string err;
    ASSERT_EQ(Run({"--replay", rec, "--headless", "--report", Path("replayed.json")}, &err), 0) << err;
    EXPECT_NE(err.find("reproduced the recorded report"), std::string::npos) << err;
    const auto played = nlohmann::json::parse(ReadFile(Path("played.json")));
    const auto replayed = nlohmann::json::parse(ReadFile(Path("replayed.json")));
    for (const auto& [field, value] : replayed.items()) EXPECT_EQ(played[field], value) << field;
    // It started from the saved game, not a fresh one.
    EXPECT_GT(replayed["roomsUnlocked"]["Normal"].get<int>() + replayed["roomsUnlocked"]["Family"].get<int>(), 1);
    // The replay played on a copy of its own.
    EXPECT_EQ(ReadFile(save), savedAfterPlay);

    // A copy that is not the one the session started from is refused.
    {
        std::ofstream damaged(rec + ".save.db", std::ios::app);
        damaged << "x";
    }
    ASSERT_EQ(Run({"--replay", rec, "--headless"}, &err), 2);
    EXPECT_NE(err.find("not the one the session started from"), std::string::npos) << err;
}

TEST_F(ReplayCommand, AnotherVersionIsRefusedUnlessAskedAndAChangedFrameIsNamedInTheReport) {
    const std::string rec = Path("session.jsonl");
    ASSERT_EQ(Run({"--headless", "--autoplay", "--game-minutes", "1", "--seed", "5", "--save", ":memory:", "--record", rec}), 0);

    const std::string other = Path("other.jsonl");
    std::filesystem::copy_file(rec, other);
    Rewrite(other, [](std::vector<std::string>& lines) {
        auto header = nlohmann::ordered_json::parse(lines[0]);
        header["version"] = "0.0.1";
        lines[0] = header.dump();
    });
    std::string err;
    EXPECT_EQ(Run({"--replay", other, "--headless"}, &err), 2);
    EXPECT_NE(err.find("recorded by lodgecraft 0.0.1"), std::string::npos) << err;
    EXPECT_NE(err.find("--replay-anyway"), std::string::npos) << err;
    EXPECT_EQ(Run({"--replay", other, "--headless", "--replay-anyway"}, &err), 0) << err;
    EXPECT_NE(err.find("warning"), std::string::npos) << err;

    // The player let go a second later somewhere in the middle: the replay no longer ends as recorded.
    const std::string changed = Path("changed.jsonl");
    std::filesystem::copy_file(rec, changed);
    Rewrite(changed, [](std::vector<std::string>& lines) {
        for (std::size_t i = 1200; i < 1260 && i + 1 < lines.size(); ++i) {
            auto frame = nlohmann::ordered_json::parse(lines[i]);
            frame["p"] = {10.0, 10.0};
            frame["h"] = true;
            lines[i] = frame.dump();
        }
    });
    EXPECT_EQ(Run({"--replay", changed, "--headless", "--report", Path("changed.json")}, &err), 5);
    EXPECT_NE(err.find("ended otherwise"), std::string::npos) << err;
    EXPECT_NE(err.find("player"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(Path("changed.json")));  // what it did end with is written

    // Cut off as a crash would leave it: played up to the cut, with a warning.
    const std::string cut = Path("cut.jsonl");
    const std::string text = ReadFile(rec);
    std::ofstream(cut) << text.substr(0, text.size() / 2);
    EXPECT_EQ(Run({"--replay", cut, "--headless"}, &err), 0) << err;
    EXPECT_NE(err.find("stopped while it was written"), std::string::npos) << err;
}

TEST_F(ReplayCommand, BadPathsAreRefusedBeforeAnythingIsPlayed) {
    std::string err;
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--save", ":memory:", "--record", folder.string()}, &err), 2);
    EXPECT_NE(err.find("folder"), std::string::npos) << err;
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--save", ":memory:", "--record", Path("no/such/folder/r.jsonl")}, &err), 2);
    // Over a file the same run uses: refused, and the file is left as it was.
    std::ofstream(Path("save.db")) << "";
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--save", Path("save.db"), "--record", Path("save.db")}, &err), 2);
    EXPECT_NE(err.find("the save"), std::string::npos) << err;
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--save", ":memory:", "--record", Path("r.json"), "--report", Path("r.json")}, &err), 2);
    EXPECT_NE(err.find("the report"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("r.json")));
    EXPECT_EQ(Run({"--replay", Path("missing.jsonl"), "--headless"}, &err), 2);
    EXPECT_EQ(Run({"--replay", folder.string(), "--headless"}, &err), 2);
    std::ofstream(Path("junk.jsonl")) << "\x01\x02 not a recording\n";
    EXPECT_EQ(Run({"--replay", Path("junk.jsonl"), "--headless"}, &err), 2);
    EXPECT_NE(err.find("junk.jsonl"), std::string::npos) << err;
    EXPECT_NE(err.find("line 1"), std::string::npos) << err;
    // Replaying and recording, or replaying with the autoplay, cannot go together.
    std::ofstream(Path("r.jsonl")) << "{}\n";
    EXPECT_EQ(Run({"--replay", Path("r.jsonl"), "--record", Path("x.jsonl"), "--headless"}, &err), 2);
    EXPECT_EQ(Run({"--replay", Path("r.jsonl"), "--autoplay", "--headless"}, &err), 2);
}
