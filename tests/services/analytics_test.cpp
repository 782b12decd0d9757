// The analytics fan-out through the real services and clients, on a scene stepped at 60 frames per
// second, with the clients delivering to a recording sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "services/InternalLogger.h"
#include "services/analytics/AdjustAnalyticsService.h"
#include "services/analytics/AppMetricaAnalyticsService.h"
#include "services/analytics/AppsflyerAnalyticsService.h"
#include "services/analytics/FacebookAnalyticsService.h"
#include "services/analytics/FlurryAnalyticsService.h"
#include "services/analytics/GameAnalyticsService.h"
#include "services/analytics/StagecoreAnalyticsService.h"
#include "services/ServicesTestKit.h"

using namespace Quillon::Analytics;
using namespace ServicesTest;

namespace {

// "facebook level_started fb_level=2", texts quoted: "appsflyer level_started level_index=\"2\"".
std::string Describe(const Engine::AnalyticsRecord& r) {
    // The result is compared as text, so the parameters appear in the order the record's params
    // iterate, and a changed order fails a test.
    std::string out = r.service + " " + r.event;
    for (const auto& [key, value] : r.params) {
        out += " " + key + "=";
        // Numbers stay bare and texts get quotes, so a service that sends "2" where 2 is expected
        // is caught. std::get throws if a value holds neither an int nor a string.
        if (const int* number = std::get_if<int>(&value)) out += std::to_string(*number);
        else out += "\"" + std::get<std::string>(value) + "\"";
    }
    return out;
}

// Level events only (the clients' own start-up records left out).
std::vector<std::string> LevelRecords(const Engine::RecordingAnalyticsSink& sink) {
    std::vector<std::string> out;
    for (const auto& r : sink.Records()) {
        // The filter goes by event name alone and keeps the order of the sink, so callers can
        // still check the order in which services were reached.
        if (r.event != "fb_mobile_activate_app") out.push_back(Describe(r));
    }
    return out;
}

// This key passes the client's check. The Flurry start-up test below shows the same characters in
// lower case being refused.
constexpr const char* kFlurryKey = "ABCDEFGHIJ0123456789";

// Facebook, AppsFlyer and Flurry in that order, all clients up.
struct ThreeServices : ::testing::Test {
    // A logger writes only while its tag is listed, so without this the log expectations would
    // find nothing. Declared before the scene, it is destroyed after it.
    LoggerTags tags{{"default"}};
    AnalyticsScene a;
    // These three point into the scene, which holds the services, and stay valid as long as the
    // test destroys none of them.
    FacebookAnalyticsService* facebook = nullptr;
    AppsflyerAnalyticsService* appsflyer = nullptr;
    FlurryAnalyticsService* flurry = nullptr;

    void SetUp() override {
        {
            // The build guard lives to the end of the inner block, so the keys below are in place
            // before it closes and before any frame runs.
            auto build = a.scene->Build();
            a.MakeManager();
            facebook = &a.AddService<FacebookAnalyticsService>();
            appsflyer = &a.AddService<AppsflyerAnalyticsService>();
            appsflyer->DevKey = Engine::Secret("dev-key");
            appsflyer->AppId = Engine::Secret("app-id");
            flurry = &a.AddService<FlurryAnalyticsService>();
            flurry->AndroidApiKey = Engine::Secret(kFlurryKey);
        }
        a.Seconds(0.6);  // past the Facebook client's start-up
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // client that would still hold its sends back.
        ASSERT_TRUE(a.clients->Facebook().IsInitialized());
        // Drops the activation record written during start-up, so the tests can count records from
        // zero.
        a.sink->Clear();
    }
};

// Raises the three events through one table. The exact comparison of the whole list checks the
// order of services, the event names, the parameter names and the parameter types together.
TEST_F(ThreeServices, EachEventReachesEveryServiceInListOrderInItsOwnVocabulary) {
    struct Case {
        const char* name;
        // The three raising functions share this signature, which lets a single loop drive them
        // all.
        void (*raise)(AnalyticsManager*, int);
        int index;
        std::vector<std::string> expected;
    };
    // Index 2 reaches Facebook as the number 2 and the other two as the text "2". Achieved uses
    // names of their own for Facebook and AppsFlyer, while failed has the same name and
    // level_index everywhere, still a number for Facebook.
    const std::vector<Case> cases = {
        {"started", &LevelStartedEvent::LevelStarted, 2,
         {"facebook level_started fb_level=2", "appsflyer level_started level_index=\"2\"",
          "flurry level_started level_index=\"2\""}},
        {"achieved", &LevelAchievedEvent::LevelAchieved, 0,
         {"facebook fb_mobile_level_achieved fb_level=0", "appsflyer af_level_achieved af_level=\"0\"",
          "flurry level_achieved level_index=\"0\""}},
        {"failed", &LevelFailedEvent::LevelFailed, 3,
         {"facebook level_failed level_index=3", "appsflyer level_failed level_index=\"3\"",
          "flurry level_failed level_index=\"3\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the records of the case before would be counted again.
        a.sink->Clear();
        c.raise(a.manager, c.index);
        EXPECT_EQ(LevelRecords(*a.sink), c.expected);
    }
}

// The three events carry different indexes, 2, 0 and 5, so a line with a number in it can come
// from one event only.
TEST_F(ThreeServices, ServicesWriteTheirLinesThroughTheirLoggers) {
    // The capture starts after SetUp, so the lines of the clients' start-up cannot satisfy an
    // expectation.
    Engine::LogCapture log;
    LevelStartedEvent::LevelStarted(a.manager, 2);
    LevelAchievedEvent::LevelAchieved(a.manager, 0);
    LevelFailedEvent::LevelFailed(a.manager, 5);
    // Facebook writes an attempt line when asked and a second line when the record goes out. Its
    // client is up here, so both appear without a frame in between.
    for (const char* line : {"Send started level 2", "FB Log: level started 2", "FB Log attempt: level_started",
                             "FB Log: level_started", "Appsflyer Custom event level_started",
                             "Flurry Event log: level_started", "Send ended level 0", "FB Log: level achieved 0",
                             "Appsflyer Level achieved: 0", "Flurry Event log: level_achieved", "Send failed level 5",
                             "Appsflyer Custom event level_failed", "Flurry Event log: level_failed"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
}

TEST_F(ThreeServices, ADisabledServiceReceivesNoneOfTheThreeEvents) {
    // The flag is switched off after the service has started, so the fan-out has to read it at the
    // time of the event.
    appsflyer->EnableAnalyticsLogging = false;
    LevelStartedEvent::LevelStarted(a.manager, 1);
    LevelAchievedEvent::LevelAchieved(a.manager, 1);
    LevelFailedEvent::LevelFailed(a.manager, 1);
    EXPECT_TRUE(a.sink->Of("appsflyer").empty());
    // One record per event for each of the others shows that a disabled service in the middle of
    // the list does not stop those after it.
    EXPECT_EQ(a.sink->Of("facebook").size(), 3u);
    EXPECT_EQ(a.sink->Of("flurry").size(), 3u);
}

TEST_F(ThreeServices, RecordsCarryTheGameTimeOfTheSend) {
    // Moves the clock well away from the start, so a time kept from start-up would not match.
    a.Seconds(2);
    const double now = a.scene->GetTime().GameTimeExact();
    LevelStartedEvent::LevelStarted(a.manager, 0);
    ASSERT_EQ(a.sink->Records().size(), 3u);
    // No frame runs between reading the clock and this check, so the three records must carry
    // exactly that time.
    for (const auto& r : a.sink->Records()) EXPECT_DOUBLE_EQ(r.gameTime, now);
}

// The services are up and would deliver, so an empty sink shows that the raising functions
// themselves accept a null manager and return quietly.
TEST_F(ThreeServices, WithoutAManagerNothingIsSent) {
    LevelStartedEvent::LevelStarted(nullptr, 1);
    LevelAchievedEvent::LevelAchieved(nullptr, 1);
    LevelFailedEvent::LevelFailed(nullptr, 1);
    EXPECT_TRUE(a.sink->Records().empty());
}

// Five probes cover the ways through the fan-out: A and C handle the start event themselves, B
// takes the generic path, D is disabled and E is destroyed before the first event.
TEST(AnalyticsFanOut, HandlersAndGenericEventsFollowTheListOrderSkippingGoneAndDisabledServices) {
    LoggerTags tags{{"default"}};
    AnalyticsScene a;
    std::vector<std::string> calls;
    StartedProbeService* gone = nullptr;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            ProbeService* probe = nullptr;
            // B and D are plain probes without a start handler, so for them the event has to
            // arrive through the generic path.
            if (std::string(name) == "B" || std::string(name) == "D") probe = &a.AddService<ProbeService>();
            else probe = &a.AddService<StartedProbeService>();
            probe->probeName = name;
            probe->calls = &calls;
            if (std::string(name) == "D") probe->EnableAnalyticsLogging = false;
            // The downcast is valid because E was created as a StartedProbeService by the else
            // branch above.
            if (std::string(name) == "E") gone = static_cast<StartedProbeService*>(probe);
        }
    }
    // Removes the service at once, without a frame, so the manager meets a dead entry in its list
    // during the very next event.
    a.scene->DestroyImmediate(gone);
    LevelStartedEvent::LevelStarted(a.manager, 4);
    LevelAchievedEvent::LevelAchieved(a.manager, 4);
    // For the start, A and C report "handler 4" and B reports the event key. None of the probes
    // handles achieved, so all three remaining ones get it the generic way.
    EXPECT_EQ(calls, (std::vector<std::string>{"A handler 4", "B level_started 4", "C handler 4", "A level_achieved 4",
                                               "B level_achieved 4", "C level_achieved 4"}));
}

TEST(AnalyticsFanOut, AFailingServiceEndsThatEventThereWithAnErrorAndTheNextEventGoesThroughAgain) {
    LoggerTags tags{{"default"}};
    AnalyticsScene a;
    std::vector<std::string> calls;
    std::vector<ProbeService*> probes;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        for (const char* name : {"A", "B", "C"}) {
            auto& probe = a.AddService<StartedProbeService>();
            probe.probeName = name;
            probe.calls = &calls;
            probes.push_back(&probe);
        }
    }
    // The failure is switched on for the middle probe, so there is one service before it to prove
    // delivery and one after it to prove the stop.
    probes[1]->fail = true;
    Engine::LogCapture log;
    LevelStartedEvent::LevelStarted(a.manager, 0);
    // C is missing on purpose: the failure of B ends the fan-out of this event, and A's delivery
    // is not undone.
    EXPECT_EQ(calls, std::vector<std::string>{"A handler 0"});
    // Reaching this line shows that the failure did not escape to the code raising the event. It
    // is logged once, with the service's own message.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("B is broken"));

    // Emptied so that the last expectation holds the second event alone.
    calls.clear();
    probes[1]->fail = false;
    // The failure leaves no mark on B or on the manager: once B works again, all three are reached
    // in order.
    LevelStartedEvent::LevelStarted(a.manager, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A handler 1", "B handler 1", "C handler 1"}));
}

TEST(AnalyticsFanOut, LogEventTakesAnyHandlerKindAndSkipsAbsentCallbacks) {
    AnalyticsScene a;
    std::vector<std::string> calls;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        auto& with = a.AddService<StartedProbeService>();
        with.probeName = "with";
        with.calls = &calls;
        auto& without = a.AddService<ProbeService>();
        without.probeName = "without";
        without.calls = &calls;
    }
    std::vector<std::string> seen;
    // "with" passes the cast and gives "handler". "without" fails it and would get the default
    // callback, but that is null, so it is skipped without an error.
    a.manager->LogEvent<LevelStartedEvent::ILogger>(
        [](AnalyticsService& s) { return dynamic_cast<LevelStartedEvent::ILogger*>(&s); },
        [&](LevelStartedEvent::ILogger&) { seen.push_back("handler"); }, nullptr);
    // Two services give just one "default" entry: a null handler callback does not pass the
    // service that has a handler on to the default callback.
    a.manager->LogEvent<LevelStartedEvent::ILogger>(nullptr, [&](AnalyticsService& s) { seen.push_back("default " + s.name()); });
    // A cast that finds nothing sends every service the default way.
    a.manager->LogEvent<LevelStartedEvent::ILogger>([](AnalyticsService&) -> LevelStartedEvent::ILogger* { return nullptr; },
                                                    nullptr, [&](AnalyticsService&) { seen.push_back("cast none"); });
    // The entries trace the three calls: one from the first, one from the second, and two from the
    // third, where both services fall to the default.
    EXPECT_EQ(seen, (std::vector<std::string>{"handler", "default Analytics", "cast none", "cast none"}));
    // LogEvent calls just the callbacks it was given, so the probes' own methods are not run.
    EXPECT_TRUE(calls.empty());
}

// What the services without a client do with each event: only their log lines show it.
TEST(AnalyticsServicesWithoutClients, WriteTheirOwnLinesForEachEvent) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each case can add a
        // different service type to a fresh scene.
        AnalyticsService& (*add)(AnalyticsScene&);
        std::vector<std::string> started, achieved, failed;  // lines beyond the manager's
    };
    // The lists are compared in full, so an empty one demands silence: Stagecore writes nothing at
    // all, and GameAnalytics writes for the failed event alone.
    const std::vector<Case> cases = {
        {"AppMetrica", [](AnalyticsScene& a) -> AnalyticsService& { return a.AddService<AppMetricaAnalyticsService>(); },
         {"Appmetric level started 0", "Appmetric custom event level_start"},
         {"Appmetric level achieved 0", "Appmetric custom event level_finish"},
         {"Appmetric custom event level_failed"}},
        {"GameAnalytics", [](AnalyticsScene& a) -> AnalyticsService& { return a.AddService<GameAnalyticsService>(); },
         {}, {}, {"sending custom event log level_failed to GA"}},
        {"Stagecore", [](AnalyticsScene& a) -> AnalyticsService& { return a.AddService<StagecoreAnalyticsService>(); },
         {}, {}, {}},
        {"Adjust", [](AnalyticsScene& a) -> AnalyticsService& { return a.AddService<AdjustAnalyticsService>(); },
         {"Not actually logging since log event required setup on dashboard"},
         {"Not actually logging since log event required setup on dashboard"},
         {"Not actually logging since log event required setup on dashboard"}},
    };
    LoggerTags tags{{"default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsScene a;
        {
            auto build = a.scene->Build();
            // The manager's own "Send ..." lines would otherwise land in the captured lists and
            // break the exact comparison.
            a.MakeManager().logger.enableLogger = false;
            c.add(a);
        }
        // Lets the start-up of the service pass before the captures begin, so its lines stay out
        // of the lists.
        a.Frames(2);
        // Each call opens its own capture, which keeps the lines of one event from mixing with
        // those of the next.
        auto linesOf = [&](void (*raise)(AnalyticsManager*, int)) {
            Engine::LogCapture log;
            raise(a.manager, 0);
            std::vector<std::string> lines;
            for (const auto& l : log.Lines()) lines.push_back(l.message);
            return lines;
        };
        EXPECT_EQ(linesOf(&LevelStartedEvent::LevelStarted), c.started);
        EXPECT_EQ(linesOf(&LevelAchievedEvent::LevelAchieved), c.achieved);
        EXPECT_EQ(linesOf(&LevelFailedEvent::LevelFailed), c.failed);
        // Nothing reaches the sink through these services, so the log is the one place to see
        // their work.
        EXPECT_TRUE(a.sink->Records().empty());
    }
}

// Records what AppMetrica hands to its own SendEventLog.
class AppMetricaProbe : public AppMetricaAnalyticsService {
public:
    std::vector<std::string> sent;
    // Noting the call before passing it on lets the base class behave as usual while the test sees
    // the name and data it was given.
    void SendEventLog(const std::string& eventKey, const EventData& data) override {
        std::string line = eventKey;
        for (const auto& [k, v] : data) line += " " + k + "=" + Engine::ToText(v);
        sent.push_back(line);
        AppMetricaAnalyticsService::SendEventLog(eventKey, data);
    }
};

// The level name counts from one and the number keeps the index: index 6 becomes level_7 with
// level_number 6.
TEST(AnalyticsServicesWithoutClients, AppMetricaNamesLevelsFromOneWithTheIndexAsNumber) {
    AnalyticsScene a;
    AppMetricaProbe* probe = nullptr;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        probe = &a.AddService<AppMetricaProbe>();
    }
    LevelStartedEvent::LevelStarted(a.manager, 0);
    LevelAchievedEvent::LevelAchieved(a.manager, 6);
    // The largest int: its name must read level_2147483648, so the one has to be added in a wider
    // type than int, where it would overflow.
    LevelStartedEvent::LevelStarted(a.manager, 2147483647);
    // The failed event takes the generic form, so it carries the plain index and no level name.
    LevelFailedEvent::LevelFailed(a.manager, 3);
    EXPECT_EQ(probe->sent, (std::vector<std::string>{"level_start level_name=level_1 level_number=0",
                                                     "level_finish level_name=level_7 level_number=6",
                                                     "level_start level_name=level_2147483648 level_number=2147483647",
                                                     "level_failed level_index=3"}));
}

// --- Facebook: sends that wait for the client ---

struct FacebookOnly : ::testing::Test {
    LoggerTags tags{{"default"}};
    // Held by pointer because the sink and the start-up time must be chosen before the scene is
    // built, and they differ between tests.
    std::unique_ptr<AnalyticsScene> a;
    FacebookAnalyticsService* facebook = nullptr;

    // Call this once, at the start of a test. Without arguments the scene still has a recording
    // sink, and the client needs half a second to start.
    void Make(std::shared_ptr<Engine::RecordingAnalyticsSink> sink = nullptr, double initSeconds = 0.5) {
        a = std::make_unique<AnalyticsScene>(std::move(sink), initSeconds);
        auto build = a->scene->Build();
        a->MakeManager();
        facebook = &a->AddService<FacebookAnalyticsService>();
    }
};

TEST_F(FacebookOnly, SendsWaitForTheClientAndGoOutInTheFrameItIsReadyInOrder) {
    Make();
    Engine::LogCapture log;
    // Runs the service's first frame, so the client's start-up is under way when the first event
    // is raised.
    a->Frames(1);
    LevelStartedEvent::LevelStarted(a->manager, 1);
    a->Frames(5);
    LevelAchievedEvent::LevelAchieved(a->manager, 1);
    // Six frames are 0.1 seconds, well short of the 0.5 the client needs, so both events are still
    // queued.
    EXPECT_EQ(facebook->WaitingSends(), 2);
    EXPECT_TRUE(log.Contains("FB Log attempt: level_started"));
    EXPECT_TRUE(log.Contains("FB Log attempt: fb_mobile_level_achieved"));
    // The attempt line is written when the event is raised, and this one not before the record
    // goes out, so its absence proves the wait.
    EXPECT_FALSE(log.Contains("FB Log: level_started"));

    double readyAt = -1;
    // Steps one frame at a time to find the frame of delivery. Sixty frames are one second, which
    // bounds the loop if the client never gets ready.
    for (int frame = 0; frame < 60 && readyAt < 0; ++frame) {
        a->Frames(1);
        if (!a->sink->Of("facebook").empty()) readyAt = a->scene->GetTime().GameTimeExact();
        // Checked in every frame: the sink is empty exactly as long as the client is not ready, so
        // the sends go out neither early nor a frame late.
        EXPECT_EQ(a->sink->Records().empty(), !a->clients->Facebook().IsInitialized());
    }
    // The tiny margin allows for rounding in the summed frame times. This also fails when the loop
    // ended with readyAt still at -1.
    ASSERT_GE(readyAt, 0.5 - 1e-9);
    EXPECT_LT(readyAt, 0.5 + 2 * kFrame);
    EXPECT_EQ(facebook->WaitingSends(), 0);
    EXPECT_EQ(LevelRecords(*a->sink),
              (std::vector<std::string>{"facebook level_started fb_level=1", "facebook fb_mobile_level_achieved fb_level=1"}));
    // Waiting sends carry the time at which they went out, not the time at which the event was
    // raised.
    for (const auto& r : a->sink->Records()) EXPECT_DOUBLE_EQ(r.gameTime, readyAt);
    // The activation is reported once, at the client's completion.
    ASSERT_EQ(a->sink->Records().front().event, "fb_mobile_activate_app");
    EXPECT_TRUE(log.Contains("FB Log: level_started"));
}

// A sink that cannot deliver, as with no network: the client's start-up fails.
struct UnusableSink : Engine::RecordingAnalyticsSink {
    bool Usable() const override { return false; }
};

TEST_F(FacebookOnly, AFailedStartUpIsLoggedAndTheSendsKeepWaiting) {
    Make(std::make_shared<UnusableSink>());
    Engine::LogCapture log;
    LevelStartedEvent::LevelStarted(a->manager, 0);
    // Far longer than the half second of a normal start-up, so a client that was merely slow would
    // have answered by now.
    a->Seconds(3);
    EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_FALSE(a->clients->Facebook().IsInitialized());
    // The event is neither dropped nor delivered; it stays in the queue of the service.
    EXPECT_EQ(facebook->WaitingSends(), 1);
    EXPECT_TRUE(a->sink->Records().empty());
}

TEST_F(FacebookOnly, TheClientsInterfaceHoldsGameTimeWhileItCoversTheGame) {
    Make();
    // Start-up has to be over first, so that what follows is the effect of the notification alone.
    a->Seconds(1);
    auto& time = a->scene->GetTime();
    a->clients->Facebook().NotifyGameShown(false);
    EXPECT_EQ(time.TimeScale(), 0.0f);
    const double before = time.GameTimeExact();
    // Frames still run here, but with a time scale of 0 they add nothing to the game time.
    a->Seconds(1);
    EXPECT_DOUBLE_EQ(time.GameTimeExact(), before);
    a->clients->Facebook().NotifyGameShown(true);
    EXPECT_EQ(time.TimeScale(), 1.0f);
}

TEST_F(FacebookOnly, AServiceGoneBeforeTheClientAnswersIsNotCalled) {
    Make();
    // Destroyed before any frame has run, while the client has yet to answer. The facebook pointer
    // must not be used from here on.
    a->scene->Destroy(&facebook->gameObject());
    a->Seconds(1);  // the start-up completes after the service is gone
    a->clients->Facebook().NotifyGameShown(false);
    // With a living service this notification sets the scale to 0, as the test above shows. Here
    // it must stay at 1, because no one is left to react.
    EXPECT_EQ(a->scene->GetTime().TimeScale(), 1.0f);
    EXPECT_TRUE(a->sink->Records().empty());
}

TEST_F(FacebookOnly, ALaterServiceFindsTheClientReadyAndActivatesAtOnce) {
    Make();
    a->Seconds(1);
    a->sink->Clear();
    // Added without a build guard and with no frame stepped afterwards, so the activation has to
    // happen inside AddComponent.
    a->scene->CreateGameObject("Late").AddComponent<FacebookAnalyticsService>();
    // Exactly one record: the new service reports its activation, and the first one does not
    // report again.
    ASSERT_EQ(a->sink->Records().size(), 1u);
    EXPECT_EQ(a->sink->Records()[0].event, "fb_mobile_activate_app");
}

// --- AppsFlyer and Flurry start-up ---

TEST(AppsflyerStartUp, EventsSentBeforeTheClientStartsAreDeliveredWhenItStarts) {
    AnalyticsScene a;
    AppsflyerAnalyticsService* appsflyer = nullptr;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        appsflyer = &a.AddService<AppsflyerAnalyticsService>();
        // Both settings must be filled, or the client switches itself off instead of starting.
        appsflyer->DevKey = Engine::Secret("k");
        appsflyer->AppId = Engine::Secret("id");
    }
    LevelStartedEvent::LevelStarted(a.manager, 1);  // before the service's first frame
    EXPECT_TRUE(a.sink->Records().empty());
    // A single frame is enough to start the client and to deliver the event it was holding.
    a.Frames(1);
    EXPECT_EQ(LevelRecords(*a.sink), std::vector<std::string>{"appsflyer level_started level_index=\"1\""});
}

TEST(AppsflyerStartUp, AMissingSettingSwitchesTheClientOffNamingTheSetting) {
    struct Case {
        const char* devKey;
        const char* appId;
        const char* named;
    };
    // One setting is blank in each case and the other is filled with a text that is easy to find,
    // should it leak into the log.
    for (const Case& c : {Case{"", "id-value", "APPSFLYER_DEV_KEY"}, Case{"key-value", "", "APPSFLYER_APP_ID"}}) {
        SCOPED_TRACE(c.named);
        AnalyticsScene a;
        {
            auto build = a.scene->Build();
            a.MakeManager();
            auto& appsflyer = a.AddService<AppsflyerAnalyticsService>();
            appsflyer.DevKey = Engine::Secret(c.devKey);
            appsflyer.AppId = Engine::Secret(c.appId);
        }
        Engine::LogCapture log;
        // One event comes before the client switches off and one after it, so both a held send and
        // a new one are shown to go nowhere.
        LevelStartedEvent::LevelStarted(a.manager, 1);
        a.Frames(3);
        LevelStartedEvent::LevelStarted(a.manager, 2);
        EXPECT_TRUE(log.Contains(c.named));
        // The message may name the missing setting but must not print the value of the one that is
        // present.
        EXPECT_FALSE(log.Contains("id-value"));
        EXPECT_FALSE(log.Contains("key-value"));
        EXPECT_TRUE(a.clients->AppsFlyer().IsOff());
        EXPECT_TRUE(a.sink->Records().empty());
    }
}

TEST(AppsflyerStartUp, ConversionCallbacksWriteTheirNameAndTextThroughTheClientLogInDebugMode) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        AnalyticsScene a;
        AppsflyerAnalyticsService* appsflyer = nullptr;
        {
            auto build = a.scene->Build();
            a.MakeManager();
            appsflyer = &a.AddService<AppsflyerAnalyticsService>();
            // The service's logger switch also decides whether the client runs in debug mode.
            appsflyer->logger.enableLogger = debug;
            appsflyer->DevKey = Engine::Secret("k");
            appsflyer->AppId = Engine::Secret("id");
        }
        // Opened before the frames, because the conversion success comes from the client itself
        // during them. The other three callbacks are called by hand below.
        Engine::LogCapture log;
        a.Frames(3);
        appsflyer->onConversionDataFail("timeout");
        appsflyer->onAppOpenAttribution("{\"link\":\"x\"}");
        appsflyer->onAppOpenAttributionFailure("no link");
        EXPECT_EQ(a.clients->AppsFlyer().IsDebug(), debug);
        const std::vector<std::string> expected = {"AppsFlyer onConversionDataSuccess: {\"af_status\":\"Organic\"}",
                                                   "AppsFlyer onConversionDataFail: timeout",
                                                   "AppsFlyer onAppOpenAttribution: {\"link\":\"x\"}",
                                                   "AppsFlyer onAppOpenAttributionFailure: no link"};
        std::vector<std::string> lines;
        for (const auto& l : log.Lines()) {
            // rfind from position 0 tests for a prefix. The capital F keeps out the service's own
            // lines, which begin with "Appsflyer".
            if (l.message.rfind("AppsFlyer ", 0) == 0) lines.push_back(l.message);
        }
        EXPECT_EQ(lines, debug ? expected : std::vector<std::string>{});
    }
}

TEST(FlurryStartUp, TheClientIsBuiltWithTheServiceOptionsOrStaysOffWithoutAValidKey) {
    struct Case {
        const char* key;
        bool built;
        const char* message;
    };
    // The last key has the length of the valid one and differs only in the case of its letters, so
    // length alone does not make a key valid.
    for (const Case& c : {Case{kFlurryKey, true, nullptr}, Case{"", false, "FLURRY_API_KEY is not set"},
                          Case{"abcdefghij0123456789", false, "FLURRY_API_KEY is not a Flurry API key"}}) {
        SCOPED_TRACE(c.key);
        AnalyticsScene a;
        {
            auto build = a.scene->Build();
            a.MakeManager();
            auto& flurry = a.AddService<FlurryAnalyticsService>();
            flurry.AndroidApiKey = Engine::Secret(c.key);
            flurry.AndroidName = Engine::Secret("Hotel");
            flurry.withCrashReporting = false;
            flurry.withMessaging = false;
            flurry.logLevel = Engine::FlurryLogLevel::Error;
        }
        Engine::LogCapture log;
        // The client is built in this frame, from the options set above.
        a.Frames(1);
        LevelFailedEvent::LevelFailed(a.manager, 0);
        const Engine::FlurryClient& client = a.clients->Flurry();
        EXPECT_EQ(client.IsBuilt(), c.built);
        // The failed event gives one record with a built client and none without, where it is
        // dropped without an exception.
        EXPECT_EQ(a.sink->Records().size(), c.built ? 1u : 0u);
        if (c.built) {
            EXPECT_FALSE(client.CrashReporting());
            EXPECT_FALSE(client.Messaging());
            EXPECT_EQ(client.LogLevel(), Engine::FlurryLogLevel::Error);
            EXPECT_TRUE(client.HasVersionName());
        } else {
            EXPECT_TRUE(log.Contains(c.message));
            // An empty text is contained in any text, so the check for a leaked key makes sense
            // only for a key that is not empty.
            if (*c.key) {
                EXPECT_FALSE(log.Contains(c.key));
            }
        }
    }
}

// --- Manager singleton ---

TEST(AnalyticsManagerInstance, ASecondManagerRemovesItsOwnObjectAndTheFirstKeepsServing) {
    AnalyticsScene a;
    std::vector<std::string> calls;
    {
        auto build = a.scene->Build();
        a.MakeManager();
        auto& probe = a.AddService<ProbeService>();
        probe.probeName = "first";
        probe.calls = &calls;
    }
    EXPECT_EQ(AnalyticsManager::Instance(), a.manager);
    auto& second = a.scene->CreateGameObject("Analytics2");
    // The reference turns null when its object is destroyed, so it can still be asked after the
    // removal, when the plain reference would dangle.
    Engine::Ref<Engine::GameObject> secondRef(&second);
    second.AddComponent<AnalyticsManager>();
    // Checked before any frame: the newcomer does not take over even for a moment.
    EXPECT_EQ(AnalyticsManager::Instance(), a.manager);
    // The removal of the second object is complete by the end of this frame.
    a.Frames(1);
    EXPECT_TRUE(secondRef.IsNull());
    LevelFailedEvent::LevelFailed(AnalyticsManager::Instance(), 2);
    EXPECT_EQ(calls, std::vector<std::string>{"first level_failed 2"});
}

TEST(AnalyticsManagerInstance, ReadsNullOnceItsSceneIsGone) {
    {
        // The inner scope destroys the scene before the last check, which would otherwise still
        // find the manager.
        AnalyticsScene a;
        {
            auto build = a.scene->Build();
            a.MakeManager();
        }
        EXPECT_EQ(AnalyticsManager::Instance(), a.manager);
    }
    // Instance must not keep a pointer to the dead manager, or the next scene's events would go to
    // it.
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
}

// --- InternalLogger ---

TEST(InternalLogger, WritesOnlyWhenEnabledAndItsTagIsListed) {
    LoggerTags tags{{"default", "rooms"}};
    struct Case {
        bool enabled;
        const char* tag;
        bool writes;
    };
    // The switch and the tag are both needed: "guests" is on but not listed, "rooms" in the fourth
    // case is listed but off, and an empty tag counts as not listed.
    for (const Case& c : {Case{true, "rooms", true}, Case{true, "default", true}, Case{true, "guests", false},
                          Case{false, "rooms", false}, Case{true, "", false}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.enabled ? " on" : " off"));
        Quillon::InternalLogger logger;
        logger.enableLogger = c.enabled;
        logger.tag = c.tag;
        // IsEnabled reports the switch alone, so the "guests" logger answers true although it
        // writes nothing.
        EXPECT_EQ(logger.IsEnabled(), c.enabled);
        Engine::LogCapture log;
        logger.Log("info line");
        logger.LogWarning("warning line");
        logger.LogError("error line");
        // An assertion rather than an expectation, because the lines are indexed right after it.
        ASSERT_EQ(log.Lines().size(), c.writes ? 3u : 0u);
        if (c.writes) {
            EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Info);
            EXPECT_EQ(log.Lines()[1].level, Engine::LogLevel::Warning);
            EXPECT_EQ(log.Lines()[2].level, Engine::LogLevel::Error);
            EXPECT_EQ(log.Lines()[2].message, "error line");
        }
    }
}

// A logger has to be switched on explicitly before it writes, even when "default" is a listed tag.
TEST(InternalLogger, ANewLoggerIsOffWithTheDefaultTag) {
    Quillon::InternalLogger logger;
    EXPECT_FALSE(logger.IsEnabled());
    EXPECT_EQ(logger.tag, "default");
}

}  // namespace
