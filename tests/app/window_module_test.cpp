// The game executable opens its window and sound side (liblodgecraft_sdl.so) only for a window: a
// headless run maps none of those libraries, and a missing or broken module is refused in words.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/app/GameRun.h"

namespace {

namespace fs = std::filesystem;
using Lodgecraft::TestSupport::ReadFile;

// An unset or empty LC_BIN_DIR falls back to build/bin, which is relative to the folder the test
// is started from.
fs::path BinDir() {
    const char* bin = std::getenv("LC_BIN_DIR");
    return fs::path(bin && *bin ? bin : "build/bin");
}

// A child ended by a signal reports 128 plus the signal number, as shells do: signal 11 gives 139.
struct ChildRun {
    int exitCode = -1;
    std::string err;
};

// Runs `program` with `args` and these extra environment entries; standard error is kept.
ChildRun Start(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& errFile) {
    // The child does not return into the test: execv replaces it, or _exit(127) ends it without
    // running the exit handlers it inherited, so a program that cannot be started shows as exit
    // code 127. The environment changes happen in the child and leave the test's own environment
    // alone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_TRUNC makes the file hold this run alone, so a test with several runs gives each its
        // own file to keep their messages apart.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, STDERR_FILENO);
        ::dup2(null, STDOUT_FILENO);
        // putenv keeps the pointer and copies nothing; the strings in env stay alive until execv
        // replaces the process.
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<std::string> all = args;
        all.insert(all.begin(), program.string());
        // The pointers are taken only after the program name has been inserted, because an insert
        // can move the strings. execv needs the null entry at the end to find where the list
        // stops.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read after waitpid, when the child has ended and written all it will write.
    run.err = ReadFile(errFile);
    return run;
}

// The shared objects the dynamic loader mapped for the run (LD_DEBUG=files), one name a line.
std::string LoadedFiles(const fs::path& folder, const std::string& prefix) {
    // The loader adds the process id to the name given in LD_DEBUG_OUTPUT, so the files are found
    // by how their names begin, and several are joined if the run had more than one process.
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) all += ReadFile(entry.path());
    }
    return all;
}

// Searched as plain substrings, so the names leave out version numbers and match whichever one is
// installed.
const char* const kWindowLibraries[] = {"liblodgecraft_sdl", "libSDL2", "libasound", "libpulse", "libX11", "libwayland",
                                        "libepoxy", "libfontconfig"};

class WindowModule : public Lodgecraft::TestSupport::FolderTest {
protected:
    WindowModule() : FolderTest("lc-window-module") {}

    // The executable alone in a folder of its own: no module beside it, none in ../lib/lodgecraft.
    fs::path LoneCopy() {
        // The bin level keeps ../lib/lodgecraft inside the test's own folder, where nothing
        // creates it, so an installed module cannot be picked up.
        const fs::path dir = folder / "bin";
        fs::create_directories(dir);
        fs::copy_file(BinDir() / "lodgecraft", dir / "lodgecraft");
        return dir / "lodgecraft";
    }
    std::vector<std::string> Env() const {
        // The offscreen and dummy drivers let SDL open a window and a sound device on a machine
        // that has neither. The assets path is given because a lone copy has no assets near it.
        return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LODGECRAFT_ASSETS=" + std::string(LC_SOURCE_DIR) + "/assets"};
    }
};

TEST_F(WindowModule, AHeadlessRunMapsNoWindowOrSoundLibraryAndAWindowRunDoes) {
    std::vector<std::string> env = Env();
    env.push_back("LD_DEBUG=files");
    env.push_back("LD_DEBUG_OUTPUT=" + Path("headless"));
    const ChildRun headless = Start(BinDir() / "lodgecraft", {"--headless", "--frames", "1", "--save", ":memory:", "--no-ads"}, env, Path("e1"));
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    const std::string headlessFiles = LoadedFiles(folder, "headless");
    // Without this check an empty record would pass the loop below, since a library missing from
    // no text at all looks the same as one not loaded.
    ASSERT_NE(headlessFiles.find("libstdc++"), std::string::npos) << "the loader's record is missing";
    for (const char* lib : kWindowLibraries) EXPECT_EQ(headlessFiles.find(lib), std::string::npos) << lib << " was loaded headless";

    // Replaces the last entry, which must still be LD_DEBUG_OUTPUT, so the second run writes under
    // its own prefix and the first run's files are not read again.
    env[env.size() - 1] = "LD_DEBUG_OUTPUT=" + Path("window");
    const ChildRun window = Start(BinDir() / "lodgecraft", {"--frames", "2", "--save", ":memory:", "--no-ads"}, env, Path("e2"));
    ASSERT_EQ(window.exitCode, 0) << window.err;
    const std::string windowFiles = LoadedFiles(folder, "window");
    EXPECT_NE(windowFiles.find("liblodgecraft_sdl.so"), std::string::npos);
    EXPECT_NE(windowFiles.find("libSDL2"), std::string::npos);
}

TEST_F(WindowModule, WithoutTheModuleAWindowIsRefusedNamingTheFileAndHeadlessStillPlays) {
    const fs::path game = LoneCopy();
    // A real file is named here instead of :memory:, so that the test can tell whether the save
    // was created.
    const ChildRun window = Start(game, {"--frames", "2", "--save", Path("save.db"), "--no-ads"}, Env(), Path("e1"));
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_NE(window.err.find((folder / "bin" / "liblodgecraft_sdl.so").string()), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("is missing"), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("--headless"), std::string::npos) << window.err;
    EXPECT_FALSE(fs::exists(Path("save.db"))) << "the save was opened for a game that could not start";

    // The sample command meets the same missing module but ends with 1, where the game ends with
    // 2.
    const ChildRun sample = Start(game, {"sample", "tabs", "--frames", "2"}, Env(), Path("e2"));
    EXPECT_EQ(sample.exitCode, 1);
    EXPECT_NE(sample.err.find("liblodgecraft_sdl.so"), std::string::npos) << sample.err;

    // The same lone copy plays headless, which shows that the failures above came from the window
    // side alone.
    const ChildRun headless = Start(game, {"--headless", "--frames", "30", "--save", ":memory:", "--no-ads"}, Env(), Path("e3"));
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
}

TEST_F(WindowModule, AModuleThatIsNoSharedObjectIsRefusedWithTheLoadersReason) {
    const fs::path game = LoneCopy();
    {
        // The inner block closes the stream, so the text is on disk before the child tries to load
        // it.
        std::ofstream broken(folder / "bin" / "liblodgecraft_sdl.so");
        broken << "not a shared object\n";
    }
    const ChildRun window = Start(game, {"--frames", "2", "--save", ":memory:", "--no-ads"}, Env(), Path("e1"));
    // A module that is there but cannot be loaded gives the same exit code as a missing one; only
    // the message differs.
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_NE(window.err.find("liblodgecraft_sdl.so"), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("--headless"), std::string::npos) << window.err;
}

}  // namespace
