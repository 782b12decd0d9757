// The save's values as the game reads them back: whatever the store holds under the game's keys
// (any kind, any value), the shipped level loads and plays a second of autoplay without a crash, a
// hang or memory without end.
//
// Input: a list of entries. Each is a byte choosing the key (one of the game's keys, or a key
// spelt out by the input), a byte choosing the kind, then the value: 4 bytes of an int or a float,
// or a length byte and the bytes of a text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "platform/store/MemoryStore.h"

using namespace Lodgecraft;

namespace {

struct Shipped {
    std::shared_ptr<const Content::ContentAssets> assets;
    std::vector<std::string> keys;
};

const Shipped& Game() {
    static const Shipped shipped = [] {
        Fuzz::QuietLog();
        Shipped s;
        s.assets = std::make_shared<const Content::ContentAssets>(Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
        for (const auto& e : s.assets->values.entries) s.keys.push_back(e.key);
        for (const auto& zone : s.assets->level.zones) {
            if (!zone.slot.saveName.empty()) s.keys.push_back(zone.slot.saveName);
        }
        for (const auto& room : s.assets->level.rooms) {
            s.keys.push_back(room.slotSaveName);
            s.keys.push_back(room.pileSaveName);
        }
        for (const char* suffix : {"_BGM_ON", "_FX_ON", "_BGM_VOL", "_FX_VOL"}) s.keys.push_back(std::string("AudioPreference_") + suffix);
        return s;
    }();
    return shipped;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool More() const { return m_At < m_Size; }
    std::uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
        return w;
    }
    std::string Text() {
        const std::size_t n = Byte();
        std::string s;
        while (s.size() < n && More()) s += static_cast<char>(Byte());
        return s;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Shipped& game = Game();
    Engine::MemoryStore store;
    Reader in(data, size);
    for (int entries = 0; in.More() && entries < 64; ++entries) {
        const std::uint8_t k = in.Byte();
        const std::string key = k < game.keys.size() ? game.keys[k] : in.Text();
        switch (in.Byte() % 3) {
            case 0: store.SetInt(key, static_cast<std::int32_t>(in.Word())); break;
            case 1: {
                const std::uint32_t bits = in.Word();
                float f;
                std::memcpy(&f, &bits, sizeof f);
                store.SetFloat(key, f);
                break;
            }
            default: store.SetString(key, in.Text()); break;
        }
    }
    Lodgecraft::App::GameHost host(store, game.assets, 1);
    if (!host.Load()) return 0;
    Lodgecraft::App::AutoplayDriver driver(*host.Level(), host.Input());
    for (int i = 0; i < 60; ++i) {
        driver.Update();
        host.Step();
    }
    host.SettleMoney(2);
    return 0;
}
