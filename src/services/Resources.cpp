/*
 * Turns resource paths into files below one root folder and reads them as JSON. FileOf checks the
 * path and signals a refusal with an empty result, which LoadJson and Check both test before they
 * touch the disk. LoadJson logs a warning for a failure and returns nothing; Check hands the
 * parser's reason back as text and logs nothing itself.
 */
#include "services/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace Quillon {
namespace {

std::filesystem::path& RootOverride() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

std::filesystem::path Resources::Root() {
    if (!RootOverride().empty()) return RootOverride();
    // An empty variable counts as unset, so the source tree is used.
    if (const char* assets = std::getenv("LODGECRAFT_ASSETS"); assets && *assets) {
        return std::filesystem::path(assets) / "resources";
    }
    return std::filesystem::path(LC_SOURCE_DIR) / "assets" / "resources";
}

void Resources::SetRoot(std::filesystem::path root) { RootOverride() = std::move(root); }

std::filesystem::path Resources::FileOf(std::string_view resourcePath) {
    if (resourcePath.empty() || resourcePath.front() == '/' || resourcePath.back() == '/') return {};
    for (char c : resourcePath) {
        // Backslash and colon fall outside this set, so Windows separators and drive letters are
        // refused too.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return {};
    }
    // Every part between slashes must be a plain name.
    std::size_t start = 0;
    // For "a//b" the first part is "a" and start becomes 2, where the next slash gives an empty
    // part and so a refusal. In the last part find returns npos, min cuts it to the length, and
    // start then passes the end.
    while (start <= resourcePath.size()) {
        const std::size_t end = std::min(resourcePath.find('/', start), resourcePath.size());
        const std::string_view part = resourcePath.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return {};
        start = end + 1;
    }
    // The suffix is appended, not swapped in: "a.b" names a.b.json.
    return Root() / (std::string(resourcePath) + ".json");
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view resourcePath) {
    const std::filesystem::path file = FileOf(resourcePath);
    if (file.empty()) {
        Engine::Log::Warning("'{}' is not a resource path: use names separated by '/', without '..'", resourcePath);
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Engine::Log::Warning("The resource {} is missing: add {}", resourcePath, file.string());
        return std::nullopt;
    }
    try {
        Engine::JsonLimits limits;
        limits.maxBytes = kMaxFileBytes;
        return Engine::LoadJsonFile(file, limits);
    } catch (const Engine::JsonFileError& e) {
        Engine::Log::Warning("The resource {} cannot be used: {}", resourcePath, e.what());
        return std::nullopt;
    }
}

std::string Resources::Check(std::string_view resourcePath) {
    const std::filesystem::path file = FileOf(resourcePath);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    try {
        Engine::JsonLimits limits;
        limits.maxBytes = kMaxFileBytes;
        Engine::LoadJsonFile(file, limits);
    } catch (const Engine::JsonFileError& e) {
        return e.what();
    }
    return {};
}

}  // namespace Quillon
