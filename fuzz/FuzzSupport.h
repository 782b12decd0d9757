#pragma once
// Shared pieces of the fuzz targets.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace Lodgecraft::Fuzz {

// A finding: print it and abort, which libFuzzer records as a crash with its input.
[[noreturn]] inline void Finding(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "FINDING: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// A refusal is clear when it names its file first, is one short line and has no raw control
// characters (a terminal would act on them).
inline void CheckRefusal(std::string_view message, std::string_view file) {
    if (message.substr(0, file.size() + 2) != std::string(file) + ": ") Finding("the refusal does not name the file first", message);
    if (message.size() > 600) Finding("the refusal is too long to read", message.substr(0, 600));
    for (const char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) Finding("the refusal holds a control character", message);
    }
}

// The log is quiet: the targets look at refusals themselves.
inline void QuietLog() { Engine::Log::SetConsoleLevel(Engine::LogLevel::Error); }

// One scratch file per process for the readers that take a path.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) Finding("cannot make a scratch file", pattern);
        ::close(fd);
        m_Path = pattern;
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(m_Path, ec);
    }
    const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size) {
        std::FILE* f = std::fopen(m_Path.c_str(), "wb");
        if (!f) Finding("cannot write the scratch file", m_Path.string());
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
        return m_Path;
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

}  // namespace Lodgecraft::Fuzz
