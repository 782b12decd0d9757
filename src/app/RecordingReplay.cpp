/*
 * Plays a recorded session again through the game and tells whether it ends with the same report.
 * RunReplay drives it: it reads the recording, checks it against this game's version and content,
 * loads the levels, opens a private copy of the recorded save, then hands over to the headless
 * replay or the window's. The headless path steps a GameHost with the recorded inputs and step
 * lengths in ReplayFrames, then FinishReplay writes the new report if asked and compares it with
 * the recorded one. The result is an exit status, with the reasons on stderr.
 */
#include "app/RecordingReplay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/RecordingFile.h"
#include "app/RecordingSession.h"
#include "app/RunReport.h"
#include "app/window/HotelDressing.h"
#include "app/WindowFrontend.h"
#include "app/window/WindowOverlays.h"
#include "content/ContentAssets.h"
#include "content/LevelError.h"
#include "framework/StateGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PlaybackInputSource.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreError.h"

namespace Lodgecraft::App {

namespace fs = std::filesystem;

namespace {

// Exit status for a replay that ran but gave another report. It is distinct from 2, which here
// means that something could not be read, opened, built or written.
constexpr int kDiffers = 5;

// A folder of the replay's own, with a copy of the recorded save in it, removed afterwards.
class ReplaySave {
public:
    // m_Folder stays empty until the folder has been made, so a fresh save or an early failure
    // removes nothing. The error_code form keeps a failed removal from throwing out of the
    // destructor.
    ~ReplaySave() {
        std::error_code ec;
        if (!m_Folder.empty()) fs::remove_all(m_Folder, ec);
    }
    // The --save value to open: ":memory:" for a fresh save, else the copy's copy.
    bool Prepare(const std::string& recordingPath, const RecordingHeader& header, std::string& option, std::string& error) {
        if (header.saveCopy.empty()) {
            option = std::string(Engine::SavePath::kMemory);
            return true;
        }
        // The header holds only a file name, so it is resolved against the recording's own folder:
        // "runs/a.jsonl" with "a.db" gives "runs/a.db".
        const fs::path copy = fs::path(recordingPath).parent_path() / header.saveCopy;
        std::string bytes, wal;
        // Appends the file's bytes to out; false when it cannot be opened or a read fails.
        const auto read = [](const fs::path& p, std::string& out) {
            std::FILE* f = std::fopen(p.c_str(), "rb");
            if (!f) return false;
            char buffer[65536];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
            // fread gives 0 both at the end and on an error, so ferror tells them apart, and it
            // must be asked before the file is closed.
            const bool ok = !std::ferror(f);
            std::fclose(f);
            return ok;
        };
        if (!read(copy, bytes)) {
            error = fmt::format("the save the session started from ('{}') is missing beside the recording", copy.string());
            return false;
        }
        // The write-ahead log is optional. Without one, wal stays empty and the hash below covers
        // the database's bytes alone.
        std::error_code ec;
        const fs::path walCopy = copy.string() + "-wal";
        if (fs::exists(walCopy, ec)) read(walCopy, wal);
        // The recorded hash covers both files joined, database first and log second; another order
        // would give another hash.
        if (ContentHash(bytes + wal) != header.saveHash) {
            error = fmt::format("the save copy '{}' is not the one the session started from (its content hash differs)", copy.string());
            return false;
        }
        // mkdtemp overwrites the six X's in place with a unique suffix, so the string must be
        // writable and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "lodgecraft-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder for the replay's save";
            return false;
        }
        m_Folder = pattern;
        const fs::path save = m_Folder / "save.db";
        // The replay opens this second copy, so what it saves leaves the copy beside the recording
        // unchanged and the recording can be replayed again.
        fs::copy_file(copy, save, ec);
        // The log must keep the database's new name plus "-wal" to stay paired with it. It is
        // copied only if the first copy succeeded, because a second call would overwrite the first
        // one's error.
        if (!ec && !wal.empty()) fs::copy_file(walCopy, save.string() + "-wal", ec);
        if (ec) {
            error = fmt::format("cannot copy the recorded save for the replay: {}", ec.message());
            return false;
        }
        option = save.string();
        return true;
    }

private:
    fs::path m_Folder;
};

// The window's pause as the headless game has it: the time stands, the game state pauses.
struct HeadlessPause {
    bool paused = false;
    float scaleBefore = 1;
    void Set(bool pause, GameHost& host) {
        // A repeated pause must do nothing: it would store the already stopped scale. With a scale
        // of 2, the first pause keeps 2 and sets 0; a second would keep 0, and the resume would
        // leave time standing.
        if (pause == paused) return;
        paused = pause;
        Engine::Time& time = host.GetScene().GetTime();
        if (pause) {
            scaleBefore = time.TimeScale();
            time.SetTimeScale(0);
        } else {
            time.SetTimeScale(scaleBefore);
        }
        if (Quillon::StateGameController* c = host.GameController()) {
            if (pause) c->Pause();
            else c->Resume();
        }
    }
};

// Walks both reports together and adds one line to out for each place where they differ, named by
// a path such as "rooms[2].state". Objects are matched by key, so key order does not matter.
// Values are cut to 80 characters to keep the lines readable.
void Differences(const std::string& path, const nlohmann::ordered_json& a, const nlohmann::ordered_json& b, std::vector<std::string>& out) {
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items()) {
            const std::string sub = path.empty() ? key : path + "." + key;
            // The key must be known to exist before b[key]: on a const json, operator[] cannot
            // insert a missing one and its behaviour is undefined.
            if (!b.contains(key)) out.push_back(fmt::format("{}: recorded {}, replayed nothing", sub, value.dump().substr(0, 80)));
            else Differences(sub, value, b[key], out);
        }
        // The second pass reports only keys that the recording lacks; shared keys were compared
        // above and would otherwise be listed twice.
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key)) {
                out.push_back(fmt::format("{}: recorded nothing, replayed {}", path.empty() ? key : path + "." + key, value.dump().substr(0, 80)));
            }
        }
        return;
    }
    // Arrays of unequal length are not matched element by element; they fall through to the last
    // line and count as one difference.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) Differences(fmt::format("{}[{}]", path, i), a[i], b[i], out);
        return;
    }
    if (a != b) out.push_back(fmt::format("{}: recorded {}, replayed {}", path, a.dump().substr(0, 80), b.dump().substr(0, 80)));
}

int ReplayHeadless(const Options& options, const Recording& recording, GameHost::LevelList levels, Engine::KeyValueStore& store) {
    ServicesOptions services = ServicesOptions::Silent();
    services.config.advertising.enabled = recording.header.ads;
    nlohmann::ordered_json report;
    {
        // The report needs the living host, so it is taken inside this block. The host is then
        // gone before the store is committed, so nothing it does while closing can come after the
        // commit.
        GameHost host(store, std::move(levels), recording.header.seed, services);
        if (!host.Load()) {
            std::cerr << "lodgecraft: the hotel level could not be built; nothing was replayed\n";
            return 2;
        }
        report = ReplayFrames(host, recording);
    }
    store.Commit();
    // An interrupted replay covers only part of the frames, so its report is neither written nor
    // compared. The status follows the shell's custom: signal 2 gives 130.
    if (const int signal = QuitSignals::Requested()) {
        std::cerr << "lodgecraft: the replay was stopped by " << QuitSignals::Name(signal) << "\n";
        return 128 + signal;
    }
    return FinishReplay(options, recording, report);
}

}  // namespace

void PressRecordedAd(GameHost& host, const RecordedEvent& e) {
    if (auto* ads = host.GetScene().GetSystem<Engine::AdvertisingRuntime>()) {
        // The scale comes from the window size recorded with the press, not from a present window,
        // so the press lands on the same spot of the layout. Without an advertising runtime the
        // press is dropped.
        ads->HandlePointerPress(e.at, e.size, WindowOverlays::PixelsPerUnit(e.size));
    }
}

int FinishReplay(const Options& options, const Recording& recording, const nlohmann::ordered_json& report) {
    // Written before the comparison, so the new report is there to look at even when the two
    // differ.
    if (!options.reportPath.empty()) {
        std::string error;
        if (!RunReport::Write(options.reportPath, report, error)) {
            std::cerr << "lodgecraft: " << error << "\n";
            return 2;
        }
    }
    if (!recording.report) {
        std::cerr << "lodgecraft: the recording holds no report to compare with; the replay played its "
                  << recording.frames.size() << " frames\n";
        return 0;
    }
    const std::vector<std::string> differences = ReportDifferences(*recording.report, report);
    if (differences.empty()) {
        std::cerr << fmt::format("lodgecraft: the replay of {} frames reproduced the recorded report\n", recording.frames.size());
        return 0;
    }
    std::cerr << fmt::format("lodgecraft: the replay ended otherwise than the recorded session ({} fields differ):\n", differences.size());
    // The heading gives the full count but at most 20 are printed: 35 differences show the first
    // 20.
    for (std::size_t i = 0; i < differences.size() && i < 20; ++i) std::cerr << "  " << differences[i] << "\n";
    return kDiffers;
}

// Feeds the recorded frames to the host one by one and returns the session report. It borrows the
// host's input for that time and puts the former source back before returning.
nlohmann::ordered_json ReplayFrames(GameHost& host, const Recording& recording) {
    // A window's session played with the window's interface over the hotel: its buttons took
    // presses that would otherwise steer.
    std::optional<HotelDressing> dressing;
    if (recording.header.mode == "window") dressing = HotelDressing::Dress(host.GetScene(), *host.Level(), host.Store());
    Engine::Input* input = host.GetScene().GetSystem<Engine::Input>();
    auto playback = std::make_unique<Engine::PlaybackInputSource>();
    // The input system takes ownership of the playback source, so this plain pointer is kept to
    // feed it. It must not be used once the former source is restored.
    Engine::PlaybackInputSource* source = playback.get();
    std::unique_ptr<Engine::InputSource> kept = input->SetSource(std::move(playback));
    HeadlessPause pause;
    for (const RecordedFrame& frame : recording.frames) {
        if (QuitSignals::Requested()) break;  // a terminal's signal ends a replay as it ends a game
        // Events happened before their frame, so they are applied before its input and step; a
        // pause must already hold when the frame is stepped. Focus has no branch and changes
        // nothing here, and Back counts only when the window's interface was set up.
        for (const RecordedEvent& e : frame.events) {
            if (e.kind == RecordedEvent::Kind::Pause) pause.Set(true, host);
            else if (e.kind == RecordedEvent::Kind::Resume) pause.Set(false, host);
            else if (e.kind == RecordedEvent::Kind::AdPress) PressRecordedAd(host, e);
            else if (e.kind == RecordedEvent::Kind::Back && dressing) CloseTopPanel(host, *dressing);
        }
        source->SetNext(frame.input);
        // Steps by the recorded seconds rather than by a clock, so the replay's speed does not
        // affect its outcome.
        host.Step(frame.step);
    }
    nlohmann::ordered_json report = SessionReport(host, recording.header.seed);
    input->SetSource(std::move(kept));
    return report;
}

// Lists why the recording may not play the same in this game; an empty list means that it fits.
// Content is compared by name and hash in both directions.
std::vector<std::string> RecordingMismatches(const Recording& recording, const std::string& configPath) {
    std::vector<std::string> out;
    if (recording.header.version != LC_VERSION) {
        out.push_back(fmt::format("it was recorded by lodgecraft {}; this is lodgecraft {}", recording.header.version, LC_VERSION));
    }
    const auto now = SessionRecorder::ContentHashes(configPath);
    for (const auto& [name, hash] : recording.header.content) {
        auto it = now.find(name);
        if (it == now.end()) out.push_back(fmt::format("its content '{}' is not in this game", name));
        else if (it->second != hash && name == "tuning") {
            // Tuning has its own message because another --config is a likely cause, unlike for
            // the other content.
            out.push_back(fmt::format("its tuning record differs from the one given now ({} recorded, {} now): was it played "
                                      "with another --config?", hash, it->second));
        } else if (it->second != hash) {
            out.push_back(fmt::format("its content '{}' differs from this game's ({} recorded, {} now)", name, hash, it->second));
        }
    }
    for (const auto& [name, hash] : now) {
        if (recording.header.content.find(name) == recording.header.content.end()) out.push_back(fmt::format("this game's content '{}' was not there when it was recorded", name));
    }
    return out;
}

std::vector<std::string> ReportDifferences(const nlohmann::ordered_json& recorded, const nlohmann::ordered_json& replayed) {
    std::vector<std::string> out;
    Differences("", recorded, replayed, out);
    return out;
}

// Returns the process's exit status. The recording and options are checked before levels are
// loaded or a save is copied, so a refusal leaves nothing behind.
int RunReplay(const Options& options) {
    Recording recording;
    std::string error;
    if (!ReadRecording(options.replayPath, recording, error)) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    if (!recording.warning.empty()) std::cerr << "lodgecraft: warning: the recording " << recording.warning << "; replaying what it holds\n";
    const std::vector<std::string> mismatches = RecordingMismatches(recording, options.configPath);
    if (!mismatches.empty()) {
        std::cerr << (options.replayAnyway ? "lodgecraft: warning: the recording does not fit this game:\n"
                                           : "lodgecraft: the recording does not fit this game (--replay-anyway plays it all the same):\n");
        for (const std::string& m : mismatches) std::cerr << "  " << m << "\n";
        // With --replay-anyway the mismatches are only a warning, and the replay may then end with
        // differences that come from them.
        if (!options.replayAnyway) return 2;
    }
    if (options.headless && !options.screenshotAt.empty()) {
        std::cerr << "lodgecraft: --screenshot-at needs the window: leave out --headless\n";
        return 2;
    }
    GameHost::LevelList levels;
    try {
        levels = Content::ContentAssets::LoadLevels(AssetsDir(), options.configPath, 1);
    } catch (const Content::LevelError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    // Declared before the store on purpose: locals are destroyed in reverse order, so the store is
    // closed before its folder is removed.
    ReplaySave save;
    std::string saveOption;
    if (!save.Prepare(options.replayPath, recording.header, saveOption, error)) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    std::unique_ptr<Engine::KeyValueStore> store;
    try {
        store = Engine::SavePath::Open(saveOption);
    } catch (const Engine::StoreError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    if (options.headless) return ReplayHeadless(options, recording, std::move(levels), *store);
    const WindowFrontend* window = WindowFrontend::Load(error);
    if (!window) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    return window->replay(options, recording, std::move(levels), *store);
}

}  // namespace Lodgecraft::App
