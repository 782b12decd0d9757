/*
 * Copies the records written to it into one list, which can be read whole, filtered by service or
 * emptied.
 */
#pragma once
#include <string_view>
#include <vector>

#include "platform/services/AnalyticsSink.h"

namespace Engine {

// Keeps every record in delivery order, for tests.
class RecordingAnalyticsSink : public AnalyticsSink {
public:
    void Write(const AnalyticsRecord& record) override { m_Records.push_back(record); }

    // A live view: later writes and Clear change it, while the vector from Of is an independent
    // copy.
    const std::vector<AnalyticsRecord>& Records() const { return m_Records; }
    std::vector<AnalyticsRecord> Of(std::string_view service) const {
        std::vector<AnalyticsRecord> out;
        for (const auto& r : m_Records) {
            if (r.service == service) out.push_back(r);
        }
        return out;
    }
    void Clear() { m_Records.clear(); }

private:
    std::vector<AnalyticsRecord> m_Records;
};

}  // namespace Engine
