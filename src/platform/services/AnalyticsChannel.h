#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AnalyticsRecord.h"

namespace Engine {

class AnalyticsSink;
class Time;

// One client's road to the sink. Until the client has started, events are held (the game may
// report a level before the client's start-up ran); a client that starts delivers them in order,
// a client that is switched off drops them.
class AnalyticsChannel {
public:
    enum class State { Holding, Open, Closed };
    static constexpr std::size_t kMaxHeld = 256;

    AnalyticsChannel(std::string service, std::shared_ptr<AnalyticsSink> sink, const Time* time);

    const std::string& Service() const { return m_Service; }
    State GetState() const { return m_State; }
    // Null when the output is none.
    AnalyticsSink* Sink() const { return m_Sink.get(); }
    double Now() const;
    double UnscaledNow() const;

    void Send(std::string event, AnalyticsParams params);
    // Delivers what was held, then every later event.
    void Open();
    // Drops what was held and every later event.
    void Close();
    std::size_t HeldCount() const { return m_Held.size(); }

private:
    void Deliver(const AnalyticsRecord& record);

    std::string m_Service;
    std::shared_ptr<AnalyticsSink> m_Sink;
    const Time* m_Time;
    State m_State = State::Holding;
    std::vector<AnalyticsRecord> m_Held;
    bool m_WarnedFull = false;
};

}  // namespace Engine
