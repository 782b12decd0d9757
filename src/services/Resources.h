#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quillon {

// Shared records loaded by resource path ("Quillon/InternalLoggerSetting" is the file
// <root>/Quillon/InternalLoggerSetting.json). The root is $LODGECRAFT_ASSETS/resources, else the
// source tree's assets/resources; hosts and tests may set another.
class Resources {
public:
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The file a resource path names; empty for paths that leave the root (absolute, "..", empty
    // parts) or use other characters than letters, digits, '_', '-', '.' and '/'.
    static std::filesystem::path FileOf(std::string_view resourcePath);
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // The parsed record, or nothing (with a warning naming the file and the place) when it is
    // missing, too large or not acceptable JSON (Engine::ParseJson).
    static std::optional<nlohmann::json> LoadJson(std::string_view resourcePath);
    // Empty when the resource is missing or parses; else the refusal naming the file and the place.
    static std::string Check(std::string_view resourcePath);
};

}  // namespace Quillon
