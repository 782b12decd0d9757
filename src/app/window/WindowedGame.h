#pragma once
#include <memory>

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft::Content {
struct ContentAssets;
}

namespace Lodgecraft::App {

struct Options;

// The game in a window: the same host as a headless run, on the window's input and the sound
// device, dressed for a person to play (HotelDressing), run by the WindowRunner. On quitting, money
// still on its way lands before the save is committed. Returns the exit code: 0, 1 when the
// screenshot could not be written, 2 when no window could be opened or the level did not come up.
int RunWindowed(const Options& options, std::shared_ptr<const Content::ContentAssets> assets, Engine::KeyValueStore& store);

}  // namespace Lodgecraft::App
