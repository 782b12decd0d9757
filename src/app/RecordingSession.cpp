/*
 * Gathers what a replay needs and writes it out while the session runs. PrepareHeader fills the
 * header and copies the save, Start writes that header and hangs the recorder on the input as its
 * tap, and Polled then turns the input of a step into one frame. Events noted between polls wait
 * in m_Pending and leave with the next frame; FollowWindow feeds that list by wrapping the window
 * runner's callbacks. Finish lets go of the tap and writes the end record, whose report
 * SessionReport builds.
 */
#include "app/RecordingSession.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/window/WindowRunner.h"
#include "content/HotelLevelController.h"
#include "platform/core/Scene.h"
#include "platform/store/SavePath.h"

namespace Lodgecraft::App {

namespace fs = std::filesystem;

namespace {

// False when the file cannot be opened; an empty file is a success with an empty string, which
// PrepareHeader takes as "no log" when it reads the "-wal" file.
bool ReadBytes(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the state is tested: buffered bytes may reach the disk only here, and a
    // failure then must count too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::map<std::string, std::string> SessionRecorder::ContentHashes(const std::string& configPath) {
    std::map<std::string, std::string> hashes;
    const fs::path assets = AssetsDir();
    for (const char* folder : {"levels", "config"}) {
        std::error_code ec;
        std::vector<fs::path> files;
        // With the error code a missing folder gives no entries instead of an exception, so its
        // files are just absent from the map.
        for (const auto& entry : fs::directory_iterator(assets / folder, ec)) {
            if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string hash = FileHash(file.string());
            // A file whose hash comes back empty gets no entry at all, rather than an empty one.
            if (!hash.empty()) hashes[std::string(folder) + "/" + file.filename().string()] = hash;
        }
    }
    // The tuning record has a key of its own whatever its path. With an empty configPath, "tuning"
    // and "config/game_configs.json" are hashes of the same file.
    const std::string tuning = configPath.empty() ? (assets / "config" / "game_configs.json").string() : configPath;
    if (const std::string hash = FileHash(tuning); !hash.empty()) hashes["tuning"] = hash;
    return hashes;
}

std::string SessionRecorder::DefaultPath(const Options& options) {
    fs::path folder;
    try {
        folder = (options.savePath.empty() ? Engine::SavePath::Default() : fs::path(options.savePath)).parent_path() / "recordings";
    } catch (const std::exception&) {
        return {};
    }
    // A bare file name has no parent path, so a save "hotel.db" gives just "recordings" here and
    // becomes "./recordings".
    if (folder == "recordings" && !options.savePath.empty()) folder = fs::path(".") / "recordings";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Judged by whether the folder is there now, not by what create_directories returned, as that
    // is false for a folder that already existed.
    if (!fs::is_directory(folder, ec)) return {};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    std::strftime(name, sizeof name, "session-%Y%m%d-%H%M%S", &utc);
    fs::path path = folder / (std::string(name) + ".jsonl");
    // A second session started within the same second gets "-2" after its name, the next "-3"; the
    // search stops at "-99".
    for (int i = 2; fs::exists(path, ec) && i < 100; ++i) path = folder / fmt::format("{}-{}.jsonl", name, i);
    return path.string();
}

bool SessionRecorder::PrepareHeader(const Options& options, const std::string& path, const std::string& mode, RecordingHeader& header,
                                    std::string& error) {
    header = RecordingHeader{};
    // The recording must not be written over a file the same run reads or writes.
    const auto same = [](const std::string& a, const std::string& b) {
        // An option that is empty, the memory save or "-" names no file that the recording could
        // overwrite.
        if (a.empty() || b.empty() || b == Engine::SavePath::kMemory || b == "-") return false;
        std::error_code ec;
        // Links and dots are resolved before comparing, so two spellings of one existing file are
        // caught; a last part that does not exist yet is no error.
        const fs::path x = fs::weakly_canonical(a, ec), y = fs::weakly_canonical(b, ec);
        return !ec && x == y;
    };
    std::string savePath = options.savePath;
    if (savePath.empty()) {
        try {
            // Without a default path savePath stays empty and the comparisons skip it; the same
            // failure is reported further down, where the save is needed.
            savePath = Engine::SavePath::Default().string();
        } catch (const std::exception&) {
        }
    }
    for (const auto& [other, what] : {std::pair{savePath, "the save"}, std::pair{options.reportPath, "the report"},
                                      std::pair{options.wealthLogPath, "the wealth log"}, std::pair{options.configPath, "the tuning record"}}) {
        if (same(path, other)) {
            error = fmt::format("cannot record to '{}': it is {} of this run", path, what);
            return false;
        }
    }
    // Recording to "run.jsonl" puts the copy at "run.jsonl.save.db", so a save of exactly that
    // name has to be refused.
    if (same(path + ".save.db", savePath)) {
        error = fmt::format("cannot record to '{}': the save's copy would be written over the save itself", path);
        return false;
    }
    header.version = LC_VERSION;
    header.seed = options.seed;
    header.mode = mode;
    header.ads = !options.noAds;
    header.content = ContentHashes(options.configPath);
    // A memory save has no file to copy, so the header goes out without a save copy or its hash.
    if (options.savePath == Engine::SavePath::kMemory) return true;
    fs::path save;
    try {
        save = options.savePath.empty() ? Engine::SavePath::Default() : fs::path(options.savePath);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    std::error_code ec;
    if (!fs::exists(save, ec)) return true;  // the game starts a fresh save
    std::string bytes;
    if (!ReadBytes(save, bytes)) {
        error = fmt::format("cannot read the save '{}' to keep its copy with the recording", save.string());
        return false;
    }
    // As in SQLite's write-ahead logging, the newest changes may still be only in the "-wal" file,
    // so the database file alone could be behind.
    std::string wal;
    const fs::path walPath = save.string() + "-wal";
    const bool hasWal = fs::exists(walPath, ec) && ReadBytes(walPath, wal) && !wal.empty();
    const fs::path copy = path + ".save.db";
    if (const std::string why = CheckOutputFile(copy.string(), false); !why.empty()) {
        error = "cannot write the save's copy: " + why;
        return false;
    }
    // A log left by an earlier recording to the same path would be taken as belonging to the new
    // copy, so it goes before the copy is written, even when there is no new log.
    fs::remove(copy.string() + "-wal", ec);
    if (!WriteBytes(copy, bytes) || (hasWal && !WriteBytes(copy.string() + "-wal", wal))) {
        error = fmt::format("cannot write the save's copy '{}'", copy.string());
        return false;
    }
    // Only the file name is stored, so the header does not depend on the folder the recording was
    // made in.
    header.saveCopy = copy.filename().string();
    // One hash covers the database bytes followed by the log's; whoever checks it must join them
    // in this order.
    header.saveHash = ContentHash(bytes + wal);
    return true;
}

std::unique_ptr<SessionRecorder> SessionRecorder::Start(const std::string& path, const RecordingHeader& header, GameHost& host,
                                                        std::string& error) {
    Engine::Input* input = host.GetScene().GetSystem<Engine::Input>();
    if (!input) {
        error = "the game has no input to record";
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder());
    // On this failure m_Input is still null, so the destructor leaves the input's tap alone.
    if (!recorder->m_Writer.Open(path, header, error)) return nullptr;
    recorder->m_Input = input;
    recorder->m_Previous = Engine::InputFrame{};  // the reader starts from the same
    // Set last, so that no poll can ask for a frame before the header is in the file.
    input->SetTap(recorder.get());
    return recorder;
}

SessionRecorder::~SessionRecorder() {
    // Only its own tap is removed, never one set later by somebody else. m_Input is read here even
    // after Finish, so the input must outlive the recorder.
    if (m_Input && m_Input->Tap() == this) m_Input->SetTap(nullptr);
}

// The handlers set here hold `this`, so the recorder has to live as long as the runner can call
// them.
void SessionRecorder::FollowWindow(WindowRunner& runner) {
    runner.OnPauseChanged.Subscribe([this](bool paused) {
        Note(RecordedEvent{paused ? RecordedEvent::Kind::Pause : RecordedEvent::Kind::Resume});
    });
    auto inject = runner.injectEvents;
    runner.injectEvents = [this, inject](double t, std::vector<Engine::WindowEvent>& events) {
        // The earlier hook runs first, so focus changes that it adds to the list are recorded as
        // well.
        if (inject) inject(t, events);
        for (const Engine::WindowEvent& e : events) {
            if (e.type == Engine::WindowEventType::FocusGained || e.type == Engine::WindowEventType::FocusLost) {
                RecordedEvent focus{RecordedEvent::Kind::Focus};
                focus.focused = e.type == Engine::WindowEventType::FocusGained;
                Note(focus);
            }
        }
    };
    auto back = runner.takeBack;
    runner.takeBack = [this, back] {
        // Noted only when the earlier hook took it; with no hook the answer is false, as before.
        const bool taken = back && back();
        if (taken) Note(RecordedEvent{RecordedEvent::Kind::Back});
        return taken;
    };
    auto take = runner.takePress;
    Engine::Window* window = &runner.GetWindow();
    runner.takePress = [this, take, window](glm::vec2 at) {
        const bool taken = take && take(at);
        if (taken) {
            RecordedEvent press{RecordedEvent::Kind::AdPress};
            press.at = at;
            // The drawable size of that moment goes along, so the position can be read against the
            // window it was made in.
            press.size = glm::vec2(window->DrawableSize());
            Note(press);
        }
        return taken;
    };
}

void SessionRecorder::Polled(const Engine::InputFrame& fromSource, double stepSeconds) {
    RecordedFrame frame;
    frame.step = stepSeconds;
    frame.input = fromSource;
    // The swap hands over the waiting events and leaves m_Pending empty for the next frame.
    frame.events.swap(m_Pending);
    // The writer gets the previous input beside the new one, so m_Previous may move on only after
    // this call.
    m_Writer.WriteFrame(m_Previous, frame);
    m_Previous = fromSource;
}

void SessionRecorder::Finish(const nlohmann::ordered_json& report) {
    // The tap goes first, so no frame can follow the end record. Events noted after the last poll
    // are not written, since they leave only with a frame.
    if (m_Input && m_Input->Tap() == this) m_Input->SetTap(nullptr);
    m_Writer.WriteEnd(report);
}

nlohmann::ordered_json SessionReport(GameHost& host, std::uint32_t seed) {
    const Engine::Time& time = host.GetScene().GetTime();
    Content::HotelLevelController* level = host.Level();
    if (!level) {
        // Ended in the frame between two hotels: only the clock and the money are there to compare.
        return {{"frames", time.FrameCount()}, {"gameSeconds", time.GameTimeExact()}, {"seed", seed},
                {"levelIndex", host.LevelIndex()}, {"money", host.Store().GetInt("Money", 0)}};
    }
    // The ledger is closed before the report is made, because Make copies its money and income
    // from these figures.
    const MoneyLedger::Figures figures = host.Ledger().Close(*level, host.Store());
    nlohmann::ordered_json report = RunReport::Make(*level, figures, time.GameTimeExact(), time.FrameCount(), seed);
    // Added here because Make sees only the level, not the host; the short report above has the
    // field too.
    report["levelIndex"] = host.LevelIndex();
    return report;
}

}  // namespace Lodgecraft::App
