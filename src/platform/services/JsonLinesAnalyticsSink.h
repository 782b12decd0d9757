#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/services/AnalyticsSink.h"

namespace Engine {

// Appends each event as one JSON object per line to "<folder>/<service>.jsonl":
//   {"event":"level_started","params":{"fb_level":2},"time":12.5}
// Every line is flushed at once, so a killed game loses nothing it sent. A folder that cannot be
// made is reported once and the sink is not usable; files that cannot be opened are reported once
// each and their events dropped.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path folder);

    void Write(const AnalyticsRecord& record) override;
    bool Usable() const override { return m_Usable; }
    const std::filesystem::path& Folder() const { return m_Folder; }

    // The line written for a record (without the line break).
    static std::string Line(const AnalyticsRecord& record);

private:
    std::ofstream* FileFor(const std::string& service);

    std::filesystem::path m_Folder;
    std::map<std::string, std::ofstream> m_Files;
    std::map<std::string, bool> m_Failed;
    bool m_Usable = false;
};

}  // namespace Engine
