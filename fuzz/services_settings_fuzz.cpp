// The services settings file (credentials): a file that cannot be used is refused with a message
// naming the file and the place, never quoting its text.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceSettings.h"

using namespace Lodgecraft;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::ScratchFile scratch("lc-fuzz-services");
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    const auto& file = scratch.Write(data, size);
    ::chmod(file.c_str(), 0600);
    const std::string error = Engine::ServiceSettings::Check(file);
    if (!error.empty()) {
        Fuzz::CheckRefusal(error, file.string());
        // The refusal is the file's name and a place and reason of our own: no text of the file.
        const std::string rest = error.substr(file.string().size());
        if (rest.find('"') != std::string::npos || rest.find('\'') != std::string::npos) Fuzz::Finding("the refusal quotes", error);
    }
    Engine::LogCapture log;
    const Engine::ServiceSettings settings = Engine::ServiceSettings::Load(file, [](const char*) -> const char* { return nullptr; });
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.message.find(file.string()) == std::string::npos) Fuzz::Finding("a warning does not name the file", line.message);
    }
    return 0;
}
