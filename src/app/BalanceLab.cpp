/*
 * Plays a set of games as child processes of this same executable and turns their reports into one
 * result folder. Inputs are checked first, then a single-threaded loop starts games up to the job
 * limit, polls them without blocking and records how they ended in a shared vector of runs. Only
 * when that loop has finished are the runs summarised, plotted by an external script and written
 * out as a page. The loop and the output stage share the folder's naming scheme and the order of
 * labels, so those must stay in step. A signal sets a flag that the loop reads once per pass.
 */
#include "app/BalanceLab.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <map>
#include <stdexcept>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "app/ProgressBar.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreError.h"
#include "content/LevelError.h"

extern char** environ;

namespace Lodgecraft::App {
namespace fs = std::filesystem;
using Balance::LabRun;

namespace {

using Clock = std::chrono::steady_clock;

// A signal handler may interrupt the program anywhere, so it does no more than write this flag;
// volatile sig_atomic_t is the type the language allows for that.
volatile std::sig_atomic_t g_StopAsked = 0;
extern "C" void AskToStop(int) { g_StopAsked = 1; }

// While the lab runs, an interrupt or a termination stops its games too instead of leaving them
// running on their own; the handlers in place before come back afterwards.
class StopSignals {
public:
    // Clears the flag so that a signal from an earlier lab in the same process does not stop this
    // one. The action has no SA_RESTART, so a blocking waitpid can return with EINTR, which is why
    // the blocking waits in this file loop. Spawned games do not inherit the handler: exec puts
    // caught signals back to their default.
    StopSignals() {
        g_StopAsked = 0;
        struct sigaction action {};
        action.sa_handler = AskToStop;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &m_Before[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_Before[i], nullptr);
    }
    // A copy would put the old handlers back twice, the first time while the lab is still running.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool Asked() { return g_StopAsked != 0; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // Slot i holds the previous action of kSignals[i]; the constructor and destructor both rely on
    // that pairing.
    struct sigaction m_Before[std::size(kSignals)] {};
};

// A child process running `program` with `args` (args[0] its name) and its output in `log`; -1 when
// it could not be started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they were added: input from /dev/null, output
    // to a freshly truncated log, then descriptor 2 duplicated from 1. The duplication must come
    // after the log is opened, or errors would go to the parent's old output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // The pointers borrow the strings in `args`, which outlive the call; the cast is there because
    // posix_spawn takes non-const char pointers. The list must end in a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, so the result is
    // compared with 0.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Joins the last `count` non-empty lines with " / " to fit a one-line message. A file that cannot
// be opened gives an empty string.
std::string LastLines(const fs::path& file, int count) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    std::string out;
    // The size is compared before subtracting because the types are unsigned: 5 lines with count 2
    // start at index 3, while 1 line with count 2 starts at 0 instead of wrapping round.
    for (std::size_t i = lines.size() > static_cast<std::size_t>(count) ? lines.size() - static_cast<std::size_t>(count) : 0; i < lines.size(); ++i) {
        if (!out.empty()) out += " / ";
        out += lines[i];
    }
    return out;
}

// Follows the Linux link to the running executable; an empty string means it could not be read,
// and Run gives up on that.
std::string SelfPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// Each run's own save: a copy of the start save (or a new one), with the first `hire` ranks hired.
bool MakeSave(const std::string& startSave, int hire, const Content::ValueDefinitions& values, const fs::path& save,
              std::string& error) {
    std::error_code ec;
    // Leftovers under this name go first, so that an old -wal file is not paired with the new
    // copy.
    fs::remove(save, ec);
    fs::remove(save.string() + "-wal", ec);
    if (!startSave.empty()) {
        if (!fs::copy_file(startSave, save, fs::copy_options::overwrite_existing, ec)) {
            error = fmt::format("cannot copy the start save: {}", ec.message());
            return false;
        }
        // A save whose game is still open keeps its latest changes beside it.
        if (fs::exists(startSave + "-wal", ec)) fs::copy_file(startSave + "-wal", save.string() + "-wal", fs::copy_options::overwrite_existing, ec);
    }
    // Without hires the copy is ready as it is, and the store need not be opened.
    if (hire <= 0) return true;
    try {
        auto store = Engine::SavePath::Open(save.string());
        Content::GameValues game(*store, values);
        // Stops at the smaller of the two numbers: hire 9 with 5 ranks sets 5. The ranks are taken
        // from the front of the list.
        for (int rank = 0; rank < hire && rank < static_cast<int>(game.hiredStaff.size()); ++rank) {
            game.hiredStaff[static_cast<std::size_t>(rank)]->Set(true);
        }
        // The hires are committed here, before the store closes and the game opens the file in its
        // own process.
        store->Commit();
    } catch (const Engine::StoreError& e) {
        error = fmt::format("cannot prepare the run's save: {}", e.what());
        return false;
    }
    return true;
}

// Labels from the file names, made unique in command-line order.
std::vector<std::string> Labels(const std::vector<std::string>& paths) {
    // Labels identify a record in the runs, in the file names and in the summary, so two records
    // must not share one. "a/tune.json", "b/tune.json" and an empty path become "tune", "tune-2"
    // and "shipped".
    std::vector<std::string> labels;
    for (const std::string& p : paths) {
        std::string base = p.empty() ? "shipped" : fs::path(p).stem().string();
        if (base.empty()) base = "config";
        std::string label = base;
        // The search covers the labels already given, including ones that had a number in their
        // own file name, and counts up until a free one is found.
        for (int n = 2; std::find(labels.begin(), labels.end(), label) != labels.end(); ++n) label = fmt::format("{}-{}", base, n);
        labels.push_back(label);
    }
    return labels;
}

// Marks a folder as the lab's own, even when a lab was stopped before it wrote its page.
constexpr const char* kMarker = ".balance-lab";

// A folder the lab may write into: new, empty, or one it wrote before.
bool PrepareFolder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) {
            error = fmt::format("'{}' is not a folder", dir.string());
            return false;
        }
        // This test must stay ahead of the removal below: it keeps the lab from deleting a "runs"
        // folder that belongs to something else.
        if (!fs::is_empty(dir, ec) && !fs::exists(dir / kMarker, ec)) {
            error = fmt::format("'{}' is neither empty nor a folder the balance lab wrote; give a new or empty folder", dir.string());
            return false;
        }
        // Old reports have to go because a run is judged by the report found at its path; one left
        // from an earlier lab would pass for the result of a game that wrote none.
        fs::remove_all(dir / "runs", ec);
    }
    fs::create_directories(dir / "runs", ec);
    if (ec || !fs::is_directory(dir / "runs")) {
        error = fmt::format("cannot make the folder '{}': {}", (dir / "runs").string(), ec.message());
        return false;
    }
    std::ofstream(dir / kMarker) << "written by lodgecraft balance; it may clear runs/ and rewrite the files here\n";
    return true;
}

// The environment variable wins when it is set and not empty. The last fallback is a bare name,
// which DrawPlots has to look up on PATH.
std::string Python() {
    if (const char* p = std::getenv("LODGECRAFT_PYTHON"); p && *p) return p;
    // Debian's interpreter first: that is where python3-matplotlib installs.
    if (::access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
    return "python3";
}

std::string PlotScript() {
    if (const char* p = std::getenv("LODGECRAFT_PLOT_SCRIPT"); p && *p) return p;
    // LC_SOURCE_DIR is fixed when the program is built, so a binary used without its source tree
    // needs the environment variable.
    return std::string(LC_SOURCE_DIR) + "/scripts/balance_plots.py";
}

// Runs the plotting script; the images it drew, or none with the reason in `note`.
nlohmann::json DrawPlots(const fs::path& dir, std::string& note) {
    // Needs bands.json in `dir` already, since the script gets its path as an argument. Problems
    // with the script or interpreter end in an empty array and a filled `note`, so missing plots
    // do not cost the rest of the page.
    const std::string script = PlotScript();
    if (!fs::exists(script)) {
        note = fmt::format("plots skipped: the plotting script '{}' is missing", script);
        return nlohmann::json::array();
    }
    const fs::path log = dir / "plots.log";
    // Removes the list of an earlier lab, so that a plots.json found afterwards comes from this
    // script run.
    fs::remove(dir / "plots.json");
    std::string python = Python();
    if (python.find('/') == std::string::npos) {
        // posix_spawn wants a path: look the name up on PATH.
        const char* path = std::getenv("PATH");
        std::string found;
        // Takes one folder off the front of PATH per turn: "/a::/b" gives "/a", then an empty
        // entry that is skipped, then "/b". The first folder with an executable of that name wins,
        // and an empty `found` leads to the "no python3" note.
        for (std::string rest = path ? path : ""; !rest.empty();) {
            const auto colon = rest.find(':');
            const std::string folder = rest.substr(0, colon);
            rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
            if (!folder.empty() && ::access((fs::path(folder) / python).c_str(), X_OK) == 0) {
                found = (fs::path(folder) / python).string();
                break;
            }
        }
        python = found;
    }
    const pid_t pid = python.empty() || ::access(python.c_str(), X_OK) != 0
                          ? -1
                          : Spawn(python, {python, script, (dir / "bands.json").string(), dir.string()}, log);
    if (pid < 0) {
        note = fmt::format("plots skipped: no python3 found ('{}'); install python3-matplotlib (scripts/setup.sh)", Python());
        return nlohmann::json::array();
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::ifstream in(dir / "plots.json");
    nlohmann::json plots;
    // The list counts only if the script exited with 0 and the file opens. Otherwise, or when
    // parsing fails, `plots` stays or becomes null and the array test below turns that into a note
    // with the log's last line.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in) {
        try {
            in >> plots;
        } catch (const nlohmann::json::exception&) {
            plots = nullptr;
        }
    }
    if (!plots.is_array()) {
        note = fmt::format("plots skipped: {} (see plots.log)", LastLines(log, 1));
        return nlohmann::json::array();
    }
    return plots;
}

// Bookkeeping for one started game. It refers to its run by index, and `save` stays empty when the
// game keeps its save in memory, which tells the clean-up that there is nothing to delete.
struct Job {
    std::size_t run;  // index into the runs
    pid_t pid = -1;
    Clock::time_point started;
    fs::path report, log, save;
};

}  // namespace

int BalanceLab::Run(const Options::Balance& options) {
    const std::string self = SelfPath();
    if (self.empty()) {
        std::cerr << "lodgecraft: balance: cannot find this program's own file to run the games with\n";
        return 2;
    }
    std::vector<std::string> configPaths = options.configs;
    if (configPaths.empty()) configPaths.push_back("");
    // Every record is checked before anything runs: a typo costs nothing.
    std::optional<Content::ValueDefinitions> values;
    // The paths become absolute here, and these are what the games receive and the page shows. The
    // level is used as an index starting at 1, so it must be at least 1. `values` comes from the
    // first record and prepares the saves of all runs, whichever record they play.
    for (std::string& path : configPaths) {
        if (!path.empty()) path = fs::absolute(path).string();
        try {
            const auto levels = Content::ContentAssets::LoadLevels(AssetsDir(), path, options.level);
            if (!values) values = levels[static_cast<std::size_t>(options.level - 1)]->values;
        } catch (const Content::LevelError& e) {
            std::cerr << "lodgecraft: balance: " << e.what() << "\n";
            return 2;
        }
    }
    std::string startSave;
    if (!options.startSave.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(options.startSave, ec)) {
            std::cerr << "lodgecraft: balance: the start save '" << options.startSave << "' is not a file\n";
            return 2;
        }
        startSave = fs::absolute(options.startSave).string();
    }
    // The folder comes last among the checks because preparing it deletes the previous runs; a bad
    // record or start save leaves an earlier result untouched.
    const fs::path dir = fs::absolute(options.outDir);
    if (std::string error; !PrepareFolder(dir, error)) {
        std::cerr << "lodgecraft: balance: " << error << "\n";
        return 2;
    }
    const std::vector<std::string> labels = Labels(configPaths);
    const int gameMinutes = options.gameMinutes;
    // Generous: a whole hour of game takes a few wall minutes on a busy machine; a hung game never ends.
    const double timeout = options.runTimeout > 0 ? options.runTimeout : 60.0 + 30.0 * options.gameMinutes;
    // hardware_concurrency may return 0 when the number is unknown; at least one job is needed or
    // the loop would never start a game.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    // Runs are ordered by record, then seed, and each record gets the same seeds, so records are
    // compared on equal terms. The vector does not grow after this, which keeps references and
    // Job::run indices valid.
    std::vector<LabRun> runs;
    for (std::size_t c = 0; c < labels.size(); ++c) {
        for (int s = 0; s < options.seeds; ++s) {
            LabRun run;
            run.config = labels[c];
            run.seed = options.firstSeed + static_cast<std::uint32_t>(s);
            runs.push_back(std::move(run));
        }
    }
    // Labels are unique and in the same order as configPaths, so the position of the label is the
    // position of the path.
    auto configOf = [&](const LabRun& run) {
        return configPaths[static_cast<std::size_t>(std::find(labels.begin(), labels.end(), run.config) - labels.begin())];
    };

    StopSignals stopSignals;
    ProgressBar progress(stderr);
    std::vector<Job> running;
    std::size_t next = 0, finished = 0, failed = 0;
    const auto began = Clock::now();
    auto status = [&] {
        return fmt::format("{}/{} runs, {} running{}", finished, runs.size(), running.size(), failed ? fmt::format(", {} failed", failed) : "");
    };
    // Closes one run, and must be called once for each: the loop below ends when `finished`
    // reaches the number of runs. The job's start time must be set before, as the wall time is
    // taken from it. The report is read for failed and stalled runs too, so whatever they managed
    // to write is kept.
    auto end = [&](Job& job, LabRun::Status result, std::string detail) {
        LabRun& run = runs[job.run];
        run.wallSeconds = std::chrono::duration<double>(Clock::now() - job.started).count();
        run.status = result;
        run.detail = std::move(detail);
        std::ifstream in(job.report);
        if (in) {
            try {
                in >> run.report;
                // A run that completed its hotel went on in the next: the lab measures the hotel it set out in.
                if (run.report.is_object() && run.report.contains("levels") && run.report["levels"].is_array() &&
                    !run.report["levels"].empty()) {
                    run.report["timeline"] = run.report["levels"][0].value("timeline", nlohmann::json::array());
                }
            } catch (const nlohmann::json::exception& e) {
                // An unreadable report turns a good run into a failed one; a run that had already
                // failed keeps its first, more telling reason.
                run.report = nullptr;
                if (run.status == LabRun::Status::Ok) {
                    run.status = LabRun::Status::Failed;
                    run.detail = std::string("its report cannot be read: ") + e.what();
                }
            }
        } else if (run.status == LabRun::Status::Ok) {
            run.status = LabRun::Status::Failed;
            run.detail = "it wrote no report";
        }
        // The save and its side files are scratch data; the report and log stay, because the page
        // links to them.
        if (!job.save.empty()) {
            std::error_code ec;
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(job.save.string() + suffix, ec);
        }
        ++finished;
        if (run.status != LabRun::Status::Ok) ++failed;
        // With a progress bar only the runs that went wrong get a line; without one each run does,
        // as there is no other sign of progress.
        if (!progress.Enabled() || run.status != LabRun::Status::Ok) {
            progress.Finish();
            std::fprintf(stderr, "balance: %zu/%zu %s seed %u: %s%s%s (%.1f s)\n", finished, runs.size(), run.config.c_str(), run.seed,
                         Balance::StatusName(run.status), run.detail.empty() ? "" : ": ", run.detail.c_str(), run.wallSeconds);
        }
    };
    // One pass checks for a stop, fills the free slots, polls the running games and then pauses
    // briefly.
    while (finished < runs.size()) {
        if (StopSignals::Asked()) {
            // SIGKILL cannot be caught, so the blocking wait ends soon and leaves no zombie. The
            // saves are deleted here because these jobs do not go through `end`.
            for (Job& job : running) {
                ::kill(job.pid, SIGKILL);
                int wstatus = 0;
                while (::waitpid(job.pid, &wstatus, 0) < 0 && errno == EINTR) {
                }
                if (!job.save.empty()) {
                    std::error_code ec;
                    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(job.save.string() + suffix, ec);
                }
            }
            progress.Finish();
            std::cerr << fmt::format("lodgecraft: balance: stopped by a signal after {} of {} runs; no page written\n", finished, runs.size());
            // 130 is the shell's usual code for a program ended by an interrupt, 128 + 2; it is
            // returned for the other two signals as well.
            return 130;
        }
        // A run that fails before its game starts takes no slot, so the same pass goes on to the
        // next one.
        while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            Job job;
            job.run = next++;
            const LabRun& run = runs[job.run];
            // WritePage builds its links from the same pattern, so both must change together:
            // label "tune" with seed 7 gives runs/tune-seed7.json and .log.
            const std::string name = fmt::format("{}-seed{}", run.config, run.seed);
            job.report = dir / "runs" / (name + ".json");
            job.log = dir / "runs" / (name + ".log");
            // A save on disk is made only when there is something to put in it: a start save or
            // hires.
            std::string save(":memory:");
            if (!startSave.empty() || options.hire > 0) {
                job.save = dir / "runs" / (name + ".db");
                save = job.save.string();
                if (std::string error; !MakeSave(startSave, options.hire, *values, job.save, error)) {
                    job.started = Clock::now();
                    end(job, LabRun::Status::Failed, error);
                    continue;
                }
            }
            std::vector<std::string> args = {self, "--headless", options.idle ? "--autoplay=idle" : "--autoplay=play", "--seed",
                                             std::to_string(run.seed), "--game-minutes", std::to_string(options.gameMinutes),
                                             "--save", save, "--analytics", "none", "--report", job.report.string()};
            if (options.level > 1) {
                args.push_back("--level");
                args.push_back(std::to_string(options.level));
            }
            if (!configOf(run).empty()) {
                args.push_back("--config");
                args.push_back(configOf(run));
            }
            job.started = Clock::now();
            // This very program, even if its file is rebuilt meanwhile: every run of a lab plays the same build.
            job.pid = Spawn("/proc/self/exe", args, job.log);
            if (job.pid < 0) {
                end(job, LabRun::Status::Failed, "the game could not be started");
                continue;
            }
            running.push_back(job);
        }
        // The index moves on only past games that are still running; after an erase the next job
        // has slid into place i. `end` must come before the erase, which invalidates `job`.
        for (std::size_t i = 0; i < running.size();) {
            Job& job = running[i];
            int wstatus = 0;
            const pid_t done = ::waitpid(job.pid, &wstatus, WNOHANG);
            const double age = std::chrono::duration<double>(Clock::now() - job.started).count();
            // A game that has just exited gives a nonzero `done`, so it is judged by its exit code
            // even if it is over the limit. A stalled one is killed and then waited for, so that
            // its process entry is released.
            if (done == 0 && age > timeout) {
                ::kill(job.pid, SIGKILL);
                while (::waitpid(job.pid, &wstatus, 0) < 0 && errno == EINTR) {
                }
                end(job, LabRun::Status::Stalled, fmt::format("no end after {:.0f} s of wall time; stopped", timeout));
            } else if (done == job.pid) {
                if (WIFEXITED(wstatus) && (WEXITSTATUS(wstatus) == 0 || WEXITSTATUS(wstatus) == 3)) {
                    // 3: the ledger did not balance; the report says by how much and the page warns.
                    end(job, LabRun::Status::Ok, "");
                } else if (WIFEXITED(wstatus)) {
                    end(job, LabRun::Status::Failed, fmt::format("exit code {}: {}", WEXITSTATUS(wstatus), LastLines(job.log, 2)));
                } else {
                    end(job, LabRun::Status::Failed,
                        fmt::format("ended by signal {}: {}", WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0, LastLines(job.log, 2)));
                }
            } else if (done < 0 && errno != EINTR) {
                // Any other waitpid error means the exit status cannot be had, and waiting on
                // would keep the loop from ending. EINTR falls through to the next branch and is
                // tried again in the next pass.
                end(job, LabRun::Status::Failed, "lost track of the game's process");
            } else {
                ++i;
                continue;
            }
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        progress.Show(static_cast<double>(finished), static_cast<double>(runs.size()), status());
        // Polling every 20 ms keeps the lab's own load low beside the games; the pause is skipped
        // once the last run is in.
        if (finished < runs.size()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    progress.Finish();

    const nlohmann::ordered_json summary = Balance::Summarise(labels, runs, gameMinutes);
    std::string plotNote;
    try {
        auto write = [&](const fs::path& path, const std::string& text) {
            // Closing before the test pushes out the buffered text, so a full disk shows up here
            // as an exception and not as a short file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text << "\n";
            out.close();
            if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
        };
        // The order matters: the plotting script reads bands.json, summary.json records whether
        // the plots were drawn, and the page comes last because it uses both.
        write(dir / "bands.json", summary.dump());
        Balance::WriteTimelines(dir, runs);
        const nlohmann::json plots = DrawPlots(dir, plotNote);
        // The extra keys go into a copy. WritePage reads autoplay and startSave from it, while
        // bands.json has the bare summary.
        nlohmann::ordered_json written = summary;
        written["plots"] = plotNote.empty() ? std::string("drawn") : plotNote;
        written["configPaths"] = configPaths;
        written["autoplay"] = options.idle ? "idle" : "play";
        written["startSave"] = startSave;
        written["hire"] = options.hire;
        write(dir / "summary.json", written.dump(2));
        Balance::WritePage(dir, written, plots, plotNote, configPaths);
    } catch (const std::exception& e) {
        std::cerr << "lodgecraft: balance: the runs ended but the page could not be written: " << e.what() << "\n";
        return 2;
    }

    const double wall = std::chrono::duration<double>(Clock::now() - began).count();
    std::cout << fmt::format("balance: {} runs ({} tuning records x {} seeds x {} game minutes) in {:.0f} s, {} failed or stalled\n",
                             runs.size(), labels.size(), options.seeds, options.gameMinutes, wall, failed);
    std::map<std::string, std::map<std::string, int>> counts;
    for (const auto& w : summary["warnings"]) ++counts[w["config"].get<std::string>()][w["kind"].get<std::string>()];
    for (const std::string& label : labels) {
        // Looking up a label without warnings creates an empty entry, which leaves `line` empty
        // and prints "no warnings". Two warnings of one kind are shown as that kind followed by
        // "x2".
        std::string line;
        for (const auto& [kind, n] : counts[label]) line += fmt::format("{}{} x{}", line.empty() ? "" : ", ", kind, n);
        std::cout << fmt::format("  {}: {}\n", label, line.empty() ? "no warnings" : "WARNINGS: " + line);
    }
    if (!plotNote.empty()) std::cout << "  " << plotNote << "\n";
    std::cout << "  page: " << (dir / "index.html").string() << "\n";
    // Warnings about the balance do not change the exit code; only failed or stalled runs do.
    return failed ? 1 : 0;
}

}  // namespace Lodgecraft::App
