/*
 * Turns analytics options into a sink: ParseOutput reads the kind of output from text, and
 * MakeSink builds the matching sink, using DefaultFolder when no folder is set.
 */
#include "platform/services/AnalyticsSettings.h"

#include "platform/core/Log.h"
#include "platform/services/JsonLinesAnalyticsSink.h"
#include "platform/services/LogAnalyticsSink.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreError.h"

namespace Engine {

std::filesystem::path AnalyticsSettings::DefaultFolder() {
    try {
        return SavePath::Default().parent_path() / "analytics";
    } catch (const StoreError&) {
        // An empty path stands for an unknown folder, which MakeSink turns into an error message
        // and a null sink.
        return {};
    }
}

std::optional<AnalyticsOutput> AnalyticsSettings::ParseOutput(std::string_view text) {
    // The match is exact, so "File" gives nothing.
    if (text == "file") return AnalyticsOutput::File;
    if (text == "log") return AnalyticsOutput::Log;
    if (text == "none") return AnalyticsOutput::None;
    return std::nullopt;
}

std::shared_ptr<AnalyticsSink> AnalyticsSettings::MakeSink() const {
    switch (output) {
        case AnalyticsOutput::None: return nullptr;
        case AnalyticsOutput::Log: return std::make_shared<LogAnalyticsSink>();
        case AnalyticsOutput::File: break;
    }
    std::filesystem::path where = folder.empty() ? DefaultFolder() : folder;
    if (where.empty()) {
        Log::Error("No folder is known for the analytics files (HOME is not set): pass --analytics-dir DIR");
        // Null here has the same effect as output None: events are delivered nowhere.
        return nullptr;
    }
    return std::make_shared<JsonLinesAnalyticsSink>(std::move(where));
}

}  // namespace Engine
