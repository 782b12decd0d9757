// Hostile input through the real executable: files that cannot be used and values out of range
// end the game at once with exit code 2 and one line naming the file or option and the place,
// never with an abort, a crash, a run without end or a device node written over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/app/GameRun.h"

namespace {

using Lodgecraft::TestSupport::ReadFile;

// What one run of the game left behind. The code starts at -1, which is neither an exit code nor
// 128 plus a signal.
struct Outcome {
    int code = -1;  // the exit code; 128 + the signal when it was killed
    std::string out;
    std::string err;
};

// Each test gets its folder from FolderTest. The helpers write their files there and Run puts both
// output streams there too, so a test that lists the folder has to count those two.
class Refusals : public Lodgecraft::TestSupport::FolderTest {
protected:
    Refusals() : FolderTest("lodgecraft-refusals") {}

    // Runs build/bin/lodgecraft; a run that does not end within a minute is killed (and fails).
    Outcome Run(const std::vector<std::string>& args, const std::string& assets = "") const {
        const char* bin = std::getenv("LC_BIN_DIR");
        const std::string exe = std::string(bin ? bin : "build/bin") + "/lodgecraft";
        // Both streams go to files rather than pipes, so the child cannot block on a full pipe
        // while the parent only waits for it. The names are the same in every run: O_TRUNC below
        // drops what the run before wrote, and only the latest run's text is on disk.
        const std::string out = Path("stdout.txt");
        const std::string err = Path("stderr.txt");
        const pid_t child = ::fork();
        if (child == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(o, 1);
            ::dup2(e, 2);
            // Set after the fork, so only the child sees it and the test's own environment, and
            // with it the next run, stays as it was. With an empty `assets` the child keeps the
            // variable it inherited.
            if (!assets.empty()) ::setenv("LODGECRAFT_ASSETS", assets.c_str(), 1);
            ::alarm(60);
            std::vector<std::string> all = {exe};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            // The pointers lead into the strings held by `all`, so `all` must not grow or change
            // between here and execv. The null pointer that follows ends the list, as execv
            // requires.
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome o;
        // A kill signal is folded into the code as a shell does it: the alarm set above survives
        // execv and its SIGALRM (14) gives 142, an abort (6) gives 134. Neither can pass for the 0
        // or 2 that the tests expect.
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Read only after waitpid has returned, when the child can write no more.
        o.out = ReadFile(out);
        o.err = ReadFile(err);
        return o;
    }

    std::string Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the mode is changed and before a run reads the file. An existing file of that
        // name is overwritten.
        std::ofstream(Path(name), std::ios::binary) << text;
        ::chmod(Path(name).c_str(), 0600);
        return Path(name);
    }

    // A copy of the game's assets with one file replaced.
    std::string AssetsWith(const std::string& file, const std::string& text) const {
        const auto copy = folder / "assets";
        // The copy of an earlier case goes first. Otherwise the file that case replaced would
        // still be there, and the next run could be refused for the wrong file.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(Lodgecraft::App::AssetsDir(), copy, std::filesystem::copy_options::recursive);
        // `file` is a path relative to the assets. Its folder must exist in the shipped ones, as a
        // stream creates no folders.
        std::ofstream(copy / file, std::ios::binary | std::ios::trunc) << text;
        return copy.string();
    }

    static std::string Shipped(const std::string& file) { return ReadFile(Lodgecraft::App::AssetsDir() + "/" + file); }
};

// Balanced brackets, so the text is valid JSON and only its depth can be at fault: Nested(3) is
// "[[[]]]". With a limit of 64 levels, the first bracket too many in a bare Nested(20000) is the
// 65th, at column 65.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The shipped record with one field's text put first (given twice when it is a field already).
std::string RecordWith(const std::string& member) {
    const std::string shipped = ReadFile(Lodgecraft::App::AssetsDir() + "/config/game_configs.json");
    return "{" + member + ",\n" + shipped.substr(shipped.find('{') + 1);
}

// The shipped record with one field set.
std::string RecordSet(const std::string& field, const nlohmann::json& value) {
    // Goes through the parser, so it suits values that are valid JSON but outside what the game
    // accepts. A field that is there already is replaced, not doubled.
    auto record = nlohmann::json::parse(ReadFile(Lodgecraft::App::AssetsDir() + "/config/game_configs.json"));
    record[field] = value;
    return record.dump(1);
}

}  // namespace

TEST_F(Refusals, FilesThatCannotBeUsedEndTheGameWithCodeTwoNamingTheFileAndThePlace) {
    struct Case {
        std::string option;
        std::string text;   // the file's content; empty: `path` as given
        std::string path;
        std::string says;   // after "lodgecraft: "
    };
    // Every case with a text of its own is written to this one path, so the expected messages can
    // be put together before the file exists.
    const std::string f = Path("f.json");
    // The columns count from 1. In {"vipTips": 1e400} the brace is column 1, the quoted name 2 to
    // 10, the colon 11, the space 12 and the number 13. With Nested in its place the object is
    // level 1 and the brackets at columns 13 to 75 are levels 2 to 64, so the one at column 76 is
    // the first too deep.
    const Case cases[] = {
        {"--config", "", "/dev/zero", "/dev/zero: is larger than 1048576 bytes"},
        {"--config", "", folder.string(), folder.string() + ": is a folder, not a file"},
        {"--config", "", Path("none.json"), Path("none.json") + ": cannot be read: No such file or directory"},
        {"--config", RecordWith("\"vipTips\": 1e400"), f, f + ": line 1, column 13: the number \"1e400\" is out of range"},
        {"--config", RecordWith("\"vipTips\": " + Nested(20000)), f, f + ": line 1, column 76: nested deeper than 64 levels"},
        {"--config", RecordWith("\"normalRoomPrice\": 11"), f, f + ": field 'normalRoomPrice': given twice; keep one"},
        {"--config", RecordSet("coupleUsingRoomTime", 1e308), f, f + ": field 'coupleUsingRoomTime': a time must be at most 3600 seconds"},
        {"--config", RecordSet("normalRoomPrice", 2147483647), f, f + ": field 'normalRoomPrice': a per-guest price must be at most"},
        {"--remote-settings", "{\"a\": 1e400}", f, f + ": line 1, column 7: the number \"1e400\" is out of range"},
        {"--remote-settings", Nested(20000), f, f + ": line 1, column 65: nested deeper than 64 levels"},
        {"--remote-settings", "[1]", f, f + ": must hold one JSON object of settings"},
        {"--remote-settings", "", "/dev/zero", "/dev/zero: is larger than 1048576 bytes"},
        {"--services-settings", "{\"FLURRY_API_KEY\": \"SECRET\", \"x\": 1e400}", f, f + ": line 1, column 35: a number is out of range"},
        {"--services-settings", "{\"FLURRY_API_KEY\": " + Nested(20000) + "}", f, f + ": line 1, column 83: nested deeper than 64"},
        {"--services-settings", "{\"FLURRY_API_KEY\": \"SECRET\" ", f, f + ": line 1, column 29: not valid JSON"},
        {"--services-settings", "", "/dev/zero", "/dev/zero: is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = c.text.empty() ? c.path : Write("f.json", c.text);
        // The save is in memory and one frame is asked for, so a file that is wrongly accepted
        // gives a short run with another exit code instead of a long one.
        const Outcome o = Run({"--headless", "--frames", "1", "--save", ":memory:", c.option, path});
        SCOPED_TRACE(c.option + " " + c.says);
        EXPECT_EQ(o.code, 2) << o.err;
        // Looks for a part of the output, so `says` may stop before the end of the message, as the
        // one about the per-guest price does.
        EXPECT_NE(o.err.find("lodgecraft: " + c.says), std::string::npos) << o.err;
        // A services file can hold keys, so its contents must not be echoed. That is why its out
        // of range message says "a number" where the other files' messages quote the text.
        EXPECT_EQ(o.err.find("SECRET"), std::string::npos) << o.err;
        // The C++ runtime prints this word when an exception is caught by nobody. A refusal has to
        // come from the game's own handling.
        EXPECT_EQ(o.err.find("terminate"), std::string::npos) << o.err;
    }
}

TEST_F(Refusals, TheGamesOwnFilesAreReadWithTheSameCare) {
    struct Case {
        std::string file;
        std::string text;
        std::string says;
    };
    // The shipped level has a "name" already, so putting another one in front makes a duplicate
    // inside an otherwise complete level.
    const std::string level = Shipped("levels/level1.json");
    const Case cases[] = {
        {"levels/level1.json", "{\"format\": 1e400}", "levels/level1.json: line 1, column 12: the number \"1e400\" is out of range"},
        {"levels/level1.json", "{\"floors\": " + Nested(20000) + "}", "levels/level1.json: line 1, column 75: nested deeper"},
        {"levels/level1.json", "{\"name\": \"a\", " + level.substr(level.find('{') + 1), "levels/level1.json: /: the key \"name\" is given twice"},
        {"config/values.json", "{\"money\": 1e999}", "config/values.json: line 1, column 11: the number \"1e999\""},
        {"config/animations.json", Nested(5000), "config/animations.json: line 1, column 65: nested deeper"},
        {"resources/Quillon/InternalLoggerSetting.json", "{\"EnabledTags\": [1e400]}",
         "resources/Quillon/InternalLoggerSetting.json: line 1, column 18: the number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A whole new copy for each case, so exactly one file differs from the shipped assets. The
        // run finds it through the environment, as no option names it.
        const std::string assets = AssetsWith(c.file, c.text);
        const Outcome o = Run({"--headless", "--frames", "1", "--save", ":memory:"}, assets);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find(assets + "/" + c.says), std::string::npos) << o.err;
    }
}

TEST_F(Refusals, NumbersOutOfRangeAreRefusedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Limits are tried just outside, such as 360000001 frames or seed 4294967296, which is one
    // more than 32 bits hold. 99999999999999999999 does not fit 64 bits either, so it must be
    // refused rather than wrapped or cut to something in range.
    const Case cases[] = {
        {{"--game-minutes", "nan"}, "--game-minutes: must be a number from 0 to 100000, not nan"},
        {{"--game-minutes", "inf"}, "--game-minutes: must be a number from 0 to 100000"},
        {{"--game-minutes", "1e300"}, "--game-minutes: must be a number from 0 to 100000"},
        {{"--game-minutes", "-1"}, "--game-minutes: must be a number from 0 to 100000"},
        {{"--game-minutes", "100000.5"}, "--game-minutes: must be a number from 0 to 100000"},
        {{"--game-minutes", "5x"}, "--game-minutes: must be a number"},
        {{"--frames", "99999999999999999999"}, "--frames: must be a whole number from 0 to 360000000"},
        {{"--frames", "360000001"}, "--frames: must be a whole number from 0 to 360000000"},
        {{"--frames", "-1"}, "--frames: must be a whole number"},
        {{"--frames", "2.5"}, "--frames: must be a whole number"},
        {{"--seed", "4294967296"}, "--seed: must be a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed: must be a whole number"},
        {{"--level", "0"}, "--level: must be a whole number from 1 to 99"},
        {{"--level", "3"}, Lodgecraft::App::AssetsDir() + "/levels: there is no hotel 3 (the game has 2)"},
        {{"--width", "1e9"}, "--width: must be a whole number from 64 to 16384"},
        {{"--fps", "0"}, "--fps: must be a whole number from 1 to 1000"},
        {{"--screenshot", Path("s.png"), "--screenshot-after", "nan"}, "--screenshot-after: must be a number from 0"},
        {{"sample", "patrol", "--frames", "99999999999999999999"}, "--frames: must be a whole number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--save", ":memory:"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The screenshot and sample cases run without --headless; the others get it in front of
        // their arguments.
        if (c.args[0] != "--screenshot" && c.args[0] != "sample") args.insert(args.begin(), "--headless");
        const Outcome o = Run(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find("lodgecraft: " + c.says), std::string::npos) << o.err;
        // Exactly one line break means one line of output: no usage text, no second message and
        // nothing logged before the refusal.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    // The edges are played.
    const Outcome edge = Run({"--headless", "--save", ":memory:", "--frames", "0", "--seed", "4294967295", "--report", "-"});
    // Shows that both limits are inclusive: zero frames and the largest seed, 4294967295, make a
    // normal run.
    EXPECT_EQ(edge.code, 0) << edge.err;
}

TEST_F(Refusals, AReportGoesOnlyToARegularFileOrStandardOutput) {
    // Taken before any run, to be compared once the refused reports are through.
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {"/dev/null", "--report: '/dev/null' is not a regular file (a device, a pipe or a socket)"},
        {folder.string(), "--report: '" + folder.string() + "' is a folder"},
        {Path("none/r.json"), "--report: the folder of '" + Path("none/r.json") + "' does not exist"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run({"--headless", "--frames", "1", "--save", ":memory:", "--report", c.path});
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find("lodgecraft: " + c.says), std::string::npos) << o.err;
    }
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The same inode shows that the node itself is still there. A file moved over the name, as
    // when a report is written aside and then renamed, would have another one.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // "-" is standard output; a file is replaced whole, and through a link the file it points to.
    const Outcome out = Run({"--headless", "--frames", "60", "--save", ":memory:", "--report", "-"});
    ASSERT_EQ(out.code, 0) << out.err;
    // The whole of standard output is parsed, so any other text printed there would make the parse
    // throw and the test fail.
    EXPECT_EQ(nlohmann::json::parse(out.out)["frames"].get<int>() >= 60, true);
    // "old" is not valid JSON, so the check below can pass only if the report has taken its place.
    Write("old.json", "old");
    std::filesystem::create_symlink(Path("old.json"), Path("link.json"));
    const Outcome linked = Run({"--headless", "--frames", "60", "--save", ":memory:", "--report", Path("link.json")});
    ASSERT_EQ(linked.code, 0) << linked.err;
    // Replacing the link itself with a file would leave the report readable under this name but
    // the target stale, so both the link and its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.json")));
    EXPECT_TRUE(nlohmann::json::accept(ReadFile(Path("old.json"))));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    // The full list, so a temporary file left by a report fails the test, as does anything created
    // by the refused runs. The last two names are Run's own output files; a new file written by
    // this test has to be added here.
    EXPECT_EQ(left, (std::vector<std::string>{"link.json", "old.json", "stderr.txt", "stdout.txt"}));
}
