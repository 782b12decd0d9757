/*
 * Logs each record using the JSON-lines sink's text builder, so both outputs show the same line.
 */
#include "platform/services/LogAnalyticsSink.h"

#include "platform/core/Log.h"
#include "platform/services/JsonLinesAnalyticsSink.h"

namespace Engine {

void LogAnalyticsSink::Write(const AnalyticsRecord& record) {
    Log::Info("analytics {}: {}", record.service, JsonLinesAnalyticsSink::Line(record));
}

}  // namespace Engine
