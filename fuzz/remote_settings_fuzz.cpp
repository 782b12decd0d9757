// The remote settings file: refused with a clear message (the game starts only with a usable one)
// or read, every typed read giving a value or its default.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/RemoteSettings.h"

using namespace Lodgecraft;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::ScratchFile scratch("lc-fuzz-remote");
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    const auto& file = scratch.Write(data, size);
    const std::string error = Engine::RemoteSettings::Check(file);
    if (!error.empty()) Fuzz::CheckRefusal(error, file.string());

    Engine::RemoteSettings settings(file);
    nlohmann::json values;
    if (error.empty() && Engine::RemoteSettings::Check(file, &values).empty()) {
        for (const auto& [key, value] : values.items()) {
            if (!settings.HasKey(key)) Fuzz::Finding("a key of a usable file is not read", key);
            const float f = settings.GetFloat(key, 0.5f);
            if (!std::isfinite(f)) Fuzz::Finding("a float read is not finite", key);
            settings.GetInt(key, 7);
            settings.GetString(key, "d");
        }
    }
    return 0;
}
