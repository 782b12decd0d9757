#include "app/WindowFrontend.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/Options.h"
#include "platform/core/ExecutablePath.h"
#include "platform/core/SharedModule.h"

#ifndef __EMSCRIPTEN__
// Defined when the window side is linked in (tests, benches); the game itself opens the module.
extern "C" __attribute__((weak)) const Lodgecraft::App::WindowFrontend* lodgecraft_window_frontend();
#endif

namespace Lodgecraft::App {

namespace {

constexpr const char* kModuleName = "liblodgecraft_sdl.so";

// Beside the executable (the build tree), then in an install's private library folder. Only
// places fixed relative to the executable: never the working directory or a search path.
std::vector<std::filesystem::path> ModulePlaces() {
    const std::filesystem::path exe = Engine::ExecutablePath();
    if (exe.empty()) return {};
    const std::filesystem::path dir = exe.parent_path();
    return {dir / kModuleName, dir.parent_path() / "lib" / "lodgecraft" / kModuleName};
}

std::string Check(const WindowFrontend* frontend) {
    if (!frontend) return "it has no window frontend";
    if (frontend->abi != WindowFrontend::kAbi || frontend->optionsSize != sizeof(Options) ||
        std::string(frontend->version) != LC_VERSION) {
        return fmt::format("it was built for lodgecraft {} (interface {}), this is lodgecraft {} (interface {})", frontend->version,
                           frontend->abi, LC_VERSION, WindowFrontend::kAbi);
    }
    if (!frontend->runWindowed || !frontend->runSample || !frontend->replay) return "its window frontend is incomplete";
    return {};
}

}  // namespace

std::string WindowFrontend::ModulePath() {
    const std::vector<std::filesystem::path> places = ModulePlaces();
    // The executable's own place unknown: a bare name, which SharedModule refuses to look up.
    if (places.empty()) return kModuleName;
    for (const std::filesystem::path& p : places) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return places.front().string();
}

const WindowFrontend* WindowFrontend::Load(std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)error;
    return lodgecraft_window_frontend();
#else
    if (lodgecraft_window_frontend) return lodgecraft_window_frontend();
    // Opened once and never closed: code of the module may be referred to until the process
    // ends (the font finder, objects torn down by exit handlers), after any destructor could close it.
    static Engine::SharedModule* module = nullptr;
    static const WindowFrontend* frontend = nullptr;
    if (frontend) return frontend;
    const std::string path = ModulePath();
    std::string why;
    if (!module) module = Engine::SharedModule::Open(path, why).release();
    if (module) {
        using Entry = const WindowFrontend* (*)();
        auto entry = reinterpret_cast<Entry>(module->Symbol("lodgecraft_window_frontend"));
        const WindowFrontend* found = entry ? entry() : nullptr;
        why = Check(found);
        if (why.empty()) frontend = found;
        else why = fmt::format("'{}': {}", path, why);
    }
    if (!frontend) {
        error = fmt::format("cannot open a window: the window and sound module cannot be used ({}); reinstall the game, or "
                            "run with --headless",
                            why);
    }
    return frontend;
#endif
}

}  // namespace Lodgecraft::App
