// How a headless game ends when it is told to from outside (a terminal's signals) or when its
// disk stops taking writes: the game binary itself, run as a child process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/store/SqliteStore.h"
#include "support/app/GameRun.h"

namespace {

std::string Binary() {
    const char* bin = std::getenv("LC_BIN_DIR");
    return std::string(bin && *bin ? bin : "build/bin") + "/lodgecraft";
}

// A started game: its pid and the read end of its standard error.
struct Child {
    pid_t pid = -1;
    int err = -1;
};

// Starts the game with these arguments; fileSizeLimit > 0 caps every file it writes (bytes).
Child Start(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> all = args;
        all.insert(all.begin(), Binary());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Waits for the end; the exit status and everything it wrote to standard error.
int Finish(const Child& child, std::string& err) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(child.err, buffer, sizeof buffer)) > 0) err.append(buffer, static_cast<std::size_t>(n));
    ::close(child.err);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return status;
}

std::uintmax_t SizeOr0(const std::filesystem::path& p) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    return ec ? 0 : size;
}

class QuitTest : public Lodgecraft::TestSupport::FolderTest {
protected:
    QuitTest() : FolderTest("lodgecraft-quit") {}
};

// Each signal ends a long run as closing the window would: money on its way lands, the save is
// committed, the report is written, and the exit code says which signal ended it.
TEST_F(QuitTest, SigtermSighupAndSigintEndTheRunWithTheSaveCommittedAndTheReportWritten) {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    std::vector<Child> children;
    for (int s : signals) {
        const std::string name = std::to_string(s);
        children.push_back(Start({"--headless", "--autoplay", "--game-minutes", "600", "--seed", "1", "--save",
                                  Path("save" + name + ".db"), "--report", Path("report" + name + ".json")}));
        if (children.back().pid <= 0) children.pop_back();
    }
    ASSERT_EQ(children.size(), 3u);
    // Sent once the game is well into its frames: its log of commits has grown. Sent in any case,
    // so that no game is left running.
    bool going = true;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto wal = Path("save" + std::to_string(signals[i]) + ".db-wal");
        for (int wait = 0; wait < 1200 && SizeOr0(wal) < 64 * 1024; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        going = going && SizeOr0(wal) >= 64 * 1024;
    }
    for (std::size_t i = 0; i < children.size(); ++i) ::kill(children[i].pid, signals[i]);
    EXPECT_TRUE(going) << "a game never got going";
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int s = signals[i];
        SCOPED_TRACE(::strsignal(s));
        std::string err;
        const int status = Finish(children[i], err);
        if (!WIFEXITED(status)) {
            ADD_FAILURE() << "ended by the signal itself, status " << status << "\n" << err;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 128 + s) << err;
        const std::string name = std::to_string(s);
        const auto report = nlohmann::json::parse(Lodgecraft::TestSupport::ReadFile(Path("report" + name + ".json")), nullptr, false);
        if (!report.is_object()) {
            ADD_FAILURE() << "no report";
            continue;
        }
        EXPECT_GT(report.value("frames", 0), 0);
        EXPECT_LT(report.value("frames", 0), 600 * 3600);
        EXPECT_EQ(report.value("stoppedBy", std::string()), s == SIGINT ? "SIGINT" : s == SIGTERM ? "SIGTERM" : "SIGHUP");
        // What the report says is what the save holds: nothing was left on its way.
        Engine::SqliteStore save(Path("save" + name + ".db"));
        EXPECT_EQ(save.GetInt("Money", -1), report.value("money", -2));
    }
}

// A disk that takes no more writes: the game goes on (the save stays in memory and every frame
// tries again), then says what is lost and exits with an error.
TEST_F(QuitTest, ASaveThatCannotBeWrittenEndsTheRunWithAnError) {
    const std::string save = Path("save.db");
    {
        Engine::SqliteStore made(save);
        made.SetInt("Money", 60);
    }
    // Every write past the first page fails: the log of commits can take no frame.
    Child child = Start({"--headless", "--autoplay", "--frames", "240", "--seed", "1", "--save", save}, 4096);
    ASSERT_GT(child.pid, 0);
    std::string err;
    const int status = Finish(child, err);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 4) << err;
    EXPECT_NE(err.find("could not be written to the save and are lost"), std::string::npos) << err;
    EXPECT_NE(err.find(save), std::string::npos) << err;
}

}  // namespace
