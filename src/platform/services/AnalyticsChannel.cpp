/*
 * Gates one service's events on its state: Send stamps a record, then delivers, holds or drops it.
 * Open flushes the held records in order, while Close discards them; a null sink swallows what is
 * delivered.
 */
#include "platform/services/AnalyticsChannel.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AnalyticsSink.h"

namespace Engine {

AnalyticsChannel::AnalyticsChannel(std::string service, std::shared_ptr<AnalyticsSink> sink, const Time* time)
    : m_Service(std::move(service)), m_Sink(std::move(sink)), m_Time(time) {}

double AnalyticsChannel::Now() const { return m_Time ? m_Time->GameTimeExact() : 0.0; }
double AnalyticsChannel::UnscaledNow() const { return m_Time ? m_Time->UnscaledTimeExact() : 0.0; }

void AnalyticsChannel::Send(std::string event, AnalyticsParams params) {
    // Stamped before the state is checked, so a held event keeps the time it was sent, not the
    // time of delivery.
    AnalyticsRecord record{m_Service, std::move(event), std::move(params), Now()};
    switch (m_State) {
        case State::Closed: return;
        case State::Open: Deliver(record); return;
        case State::Holding: break;
    }
    // The oldest 256 are kept: the 257th event is dropped with a warning, later ones silently.
    if (m_Held.size() >= kMaxHeld) {
        if (!m_WarnedFull) {
            Log::Warning("The {} client has not started and holds {} events already: later ones are dropped until it "
                         "starts",
                         m_Service, kMaxHeld);
            m_WarnedFull = true;
        }
        return;
    }
    m_Held.push_back(std::move(record));
}

void AnalyticsChannel::Open() {
    if (m_State == State::Open) return;
    m_State = State::Open;
    // Moved out first, so an event sent while the sink writes cannot disturb this loop.
    std::vector<AnalyticsRecord> held = std::move(m_Held);
    m_Held.clear();
    for (const auto& record : held) Deliver(record);
}

void AnalyticsChannel::Close() {
    m_State = State::Closed;
    m_Held.clear();
}

void AnalyticsChannel::Deliver(const AnalyticsRecord& record) {
    if (m_Sink) m_Sink->Write(record);
}

}  // namespace Engine
