#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class AnalyticsSink;

// Where the analytics clients deliver.
enum class AnalyticsOutput { File, Log, None };

// How the analytics clients are set up (the command line fills it).
struct AnalyticsSettings {
    AnalyticsOutput output = AnalyticsOutput::File;
    // Folder of the JSON-lines files; empty: DefaultFolder().
    std::filesystem::path folder;
    // Real seconds until the Facebook client's start-up completes.
    double facebookInitSeconds = 0.5;

    // "analytics" in the game's data folder ($XDG_DATA_HOME/lodgecraft/analytics, else
    // ~/.local/share/lodgecraft/analytics); empty when no home folder is known.
    static std::filesystem::path DefaultFolder();
    // "file", "log" or "none"; nothing for any other text.
    static std::optional<AnalyticsOutput> ParseOutput(std::string_view text);
    // The sink these settings ask for; null for None.
    std::shared_ptr<AnalyticsSink> MakeSink() const;
};

}  // namespace Engine
