/*
 * Looks samples up by name in a fixed table and can run one without a window. The table pairs a
 * name with a build function, and the build returns the check that is asked for a verdict after
 * the last frame. A run fails on that check's reason, on an exception, or on errors counted in the
 * log.
 */
#include "app/samples/Samples.h"

#include <exception>
#include <memory>
#include <utility>

#include "app/samples/SampleBuilders.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App::Samples {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;

struct Entry {
    const char* name;
    SampleCheck (*build)(SampleStage&);
};

constexpr Entry kSamples[] = {
    {"patrol", &BuildPatrolSample}, {"thirdperson", &BuildThirdPersonSample}, {"tabs", &BuildTabsSample},
    {"list", &BuildListSample},     {"bezier", &BuildBezierSample},
};

// The result points into the static table, so it stays valid for the whole program; null means
// there is no such name.
const Entry* Find(const std::string& name) {
    for (const Entry& e : kSamples) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

std::string NameList() {
    std::string list;
    for (const Entry& e : kSamples) list += (list.empty() ? "" : ", ") + std::string(e.name);
    return list;
}

}  // namespace

std::vector<std::string> SampleNames() {
    std::vector<std::string> names;
    for (const Entry& e : kSamples) names.emplace_back(e.name);
    return names;
}

SampleCheck BuildSample(const std::string& name, SampleStage& stage) {
    const Entry* entry = Find(name);
    if (!entry) return {};
    return entry->build(stage);
}

int RunSampleHeadless(const std::string& name, int frames, std::uint32_t seed) {
    if (!Find(name)) {
        Engine::Log::Error("There is no sample called '{}': choose one of {} (lodgecraft sample --list)", name, NameList());
        return 2;
    }
    if (frames < 0) {
        Engine::Log::Error("A sample cannot run {} frames: give 0 or more", frames);
        return 2;
    }

    Engine::LogCapture log;  // every error the run logs fails it
    std::string failure;
    try {
        Engine::Scene scene(seed);
        SampleStage stage = SampleStage::Open(scene, {1280, 720});

        SampleCheck check = BuildSample(name, stage);
        for (int i = 0; i < frames; ++i) scene.Step(kFrameTime);
        // An empty std::function throws when called, so a sample without a check is judged by the
        // log alone.
        if (check) failure = check(scene.GetTime().GameTime());
    } catch (const std::exception& e) {
        failure = std::string("it stopped with an error: ") + e.what();
    }

    // Counted once the scene is destroyed, so errors logged during its teardown count too, and
    // before this function logs its own. A reason from the check or an exception is kept over the
    // bare count.
    const int errors = log.Count(Engine::LogLevel::Error);
    if (errors > 0 && failure.empty()) failure = std::to_string(errors) + " error(s) in the log";
    if (!failure.empty()) {
        Engine::Log::Error("Sample '{}' failed after {} frames: {}", name, frames, failure);
        return 1;
    }
    Engine::Log::Info("Sample '{}' ran {} frames of 1/60 s (seed {}) without an error", name, frames, seed);
    return 0;
}

}  // namespace Lodgecraft::App::Samples
