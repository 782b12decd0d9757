// The level file: the loader refuses with a clear message, and a level it accepts is built and
// played for a moment without a crash.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"
#include "platform/store/MemoryStore.h"

using namespace Lodgecraft;

namespace {

const Content::ContentAssets& Shipped() {
    static const Content::ContentAssets assets = [] {
        Fuzz::QuietLog();
        return Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), "");
    }();
    return assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto assets = std::make_shared<Content::ContentAssets>(Shipped());
    try {
        assets->level = Content::LevelLoader::LoadText(text, "fuzz-level.json");
    } catch (const Content::LevelError& e) {
        Fuzz::CheckRefusal(e.what(), "fuzz-level.json");
        return 0;
    }
    Engine::MemoryStore store;
    Lodgecraft::App::GameHost host(store, assets, 1);
    if (!host.Load()) return 0;  // logged; the game exits 2
    for (int i = 0; i < 30; ++i) host.Step();
    return 0;
}
