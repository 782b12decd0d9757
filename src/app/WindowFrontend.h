#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft::Content {
struct ContentAssets;
}

namespace Lodgecraft::App {

struct Options;
struct Recording;
struct RecordingHeader;

// The game's window side (SDL2, OpenGL, the sound device, fonts) as the rest of the game calls it.
// On the desktop it lives in liblodgecraft_sdl.so beside the executable (or in ../lib/lodgecraft of
// an install), opened only when a window is asked for, so that a headless run never loads those
// libraries; tests and the browser build link it in.
struct WindowFrontend {
    // Raised whenever this table or what it passes changes: a module of another build is refused.
    static constexpr int kAbi = 1;
    int abi = kAbi;
    const char* version = LC_VERSION;
    std::uint32_t optionsSize = 0;  // sizeof(Options) where the table was built
    bool fontLookup = false;        // the desktop's fontconfig lookup is installed (Font::SetFileFinder)

    int (*runWindowed)(const Options& options, std::vector<std::shared_ptr<const Content::ContentAssets>> levels,
                       Engine::KeyValueStore& store, const RecordingHeader* recording) = nullptr;
    int (*runSample)(const std::string& name, std::optional<int> frames, std::uint32_t seed, const std::string& screenshotPath) = nullptr;
    int (*replay)(const Options& options, const Recording& recording, std::vector<std::shared_ptr<const Content::ContentAssets>> levels,
                  Engine::KeyValueStore& store) = nullptr;

    // The window side, loaded on first use and kept to the end of the program; null, with what is
    // wrong and what to do, when the module is missing or does not fit this executable.
    static const WindowFrontend* Load(std::string& error);
    // The file Load opens (the first of the places it looks that exists, else the first place).
    static std::string ModulePath();
};

}  // namespace Lodgecraft::App

// The module's one entry point (C linkage, found by name).
extern "C" const Lodgecraft::App::WindowFrontend* lodgecraft_window_frontend();
