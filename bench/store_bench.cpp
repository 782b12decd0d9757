// One frame of the save: 100 writes, then that frame's commit, on a real file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace {

constexpr int kKeysInSave = 300;
constexpr int kWritesPerFrame = 100;

class TempSave {
public:
    TempSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lodgecraft-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Folder = pattern;
    }
    ~TempSave() {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    std::filesystem::path File() const { return m_Folder / "save.db"; }

private:
    std::filesystem::path m_Folder;
};

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeysInSave; ++i) keys.push_back("Level_1_UnlockableSlot_" + std::to_string(i));
    return keys;
}

// Time per frame is the writes plus the commit; the counters split them (µs): median, p99, max.
void RunFrames(benchmark::State& state, Engine::SqliteStore::Options options) {
    TempSave temp;
    const auto keys = Keys();
    Engine::SqliteStore store(temp.File(), options);
    for (const auto& key : keys) store.SetInt(key, 0);
    store.Commit();
    std::vector<double> writes, commits;
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWritesPerFrame; ++i) {
            const auto& key = keys[static_cast<std::size_t>((frame * 37 + i * 3) % kKeysInSave)];
            if (i % 4 == 0) store.SetFloat(key, static_cast<float>(frame) * 0.5f);
            else store.SetInt(key, frame * 100 + i);
        }
        const auto written = std::chrono::steady_clock::now();
        store.Commit();
        const auto committed = std::chrono::steady_clock::now();
        writes.push_back(std::chrono::duration<double, std::micro>(written - start).count());
        commits.push_back(std::chrono::duration<double, std::micro>(committed - written).count());
        state.SetIterationTime(std::chrono::duration<double>(committed - start).count());
    }
    state.counters["writes_median_us"] = Percentile(writes, 0.5);
    state.counters["commit_median_us"] = Percentile(commits, 0.5);
    state.counters["commit_p99_us"] = Percentile(commits, 0.99);
    state.counters["commit_max_us"] = Percentile(commits, 1.0);
}

// The game's settings: a checkpoint at most every 5 s, so at most one or two inside a run.
void BM_FrameOf100Writes(benchmark::State& state) { RunFrames(state, {}); }
BENCHMARK(BM_FrameOf100Writes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

// Checkpoint after every commit: what a checkpoint adds, which is why it is kept rare.
void BM_FrameOf100WritesCheckpointEveryFrame(benchmark::State& state) { RunFrames(state, {0.0}); }
BENCHMARK(BM_FrameOf100WritesCheckpointEveryFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
