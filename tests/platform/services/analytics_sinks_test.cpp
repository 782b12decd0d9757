// The engine's analytics clients and sinks on their own: files, holding before start-up, the
// asynchronous Facebook start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/JsonLinesAnalyticsSink.h"
#include "platform/services/RecordingAnalyticsSink.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Gives a test a folder of its own and removes it with everything inside when the test's scope
// ends, including after a failed ASSERT, which returns early.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lc-sinks-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs the string's writable
        // buffer, and pattern holds the real path only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failure without a filesystem exception, which would end
        // the program if it left a destructor.
        std::filesystem::remove_all(path, ec);
    }
};

// A file that cannot be opened gives an empty list and no error, so callers check the size before
// indexing.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(JsonLinesAnalyticsSink, WritesOneObjectPerLineIntoOneFilePerServiceAndAppends) {
    TempFolder folder;
    // Neither level exists yet, so the sink has to create the parent folder as well.
    const auto where = folder.path / "deep" / "analytics";
    {
        Engine::JsonLinesAnalyticsSink sink(where);
        ASSERT_TRUE(sink.Usable());
        sink.Write({"facebook", "level_started", {{"fb_level", 2}}, 12.5});
        sink.Write({"appsflyer", "af_level_achieved", {{"af_level", std::string("0")}}, 13});
        sink.Write({"facebook", "fb_mobile_activate_app", {}, 14});
    }
    // The first sink is gone by now, so this one must append to facebook.jsonl and keep the two
    // lines already there. It is still alive when the file is read below, so a written line must
    // reach the file without waiting for the sink's destructor.
    Engine::JsonLinesAnalyticsSink again(where);
    again.Write({"facebook", "level_failed", {{"level_index", 3}}, 20});

    // The facebook events keep their order although an appsflyer event came between them. The
    // integer parameter stays 2, while times are written as floating point, so 14 becomes 14.0.
    EXPECT_EQ(Lines(where / "facebook.jsonl"),
              (std::vector<std::string>{R"({"event":"level_started","params":{"fb_level":2},"time":12.5})",
                                        R"({"event":"fb_mobile_activate_app","params":{},"time":14.0})",
                                        R"({"event":"level_failed","params":{"level_index":3},"time":20.0})"}));
    const auto appsflyer = Lines(where / "appsflyer.jsonl");
    ASSERT_EQ(appsflyer.size(), 1u);
    const auto parsed = nlohmann::json::parse(appsflyer[0]);
    EXPECT_TRUE(parsed["params"]["af_level"].is_string());  // texts stay texts
    EXPECT_EQ(parsed["params"]["af_level"], "0");
}

TEST(JsonLinesAnalyticsSink, TextsThatAreNotUtf8AreWrittenWithReplacementsInsteadOfFailing) {
    // The byte ff cannot occur in UTF-8, and c3 opens a two-byte sequence that never continues. By
    // default nlohmann::json throws when dumping such text. The expected bytes ef bf bd are the
    // replacement character U+FFFD.
    const std::string line = Engine::JsonLinesAnalyticsSink::Line({"flurry", "bad\xff", {{"k", std::string("\xc3")}}, 1});
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["event"], "bad\xef\xbf\xbd");
}

TEST(JsonLinesAnalyticsSink, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    TempFolder folder;
    // A regular file stands where a parent folder is needed, so creation fails whatever
    // permissions the test runs with.
    const auto blocker = folder.path / "file";
    std::ofstream(blocker) << "x";
    Engine::LogCapture log;
    Engine::JsonLinesAnalyticsSink sink(blocker / "analytics");
    EXPECT_FALSE(sink.Usable());
    EXPECT_TRUE(log.Contains("Cannot create the analytics folder"));
    EXPECT_TRUE(log.Contains("--analytics-dir"));
    // Writing to an unusable sink has to be harmless, as callers may not have looked at Usable().
    sink.Write({"facebook", "level_started", {}, 0});
    EXPECT_FALSE(std::filesystem::exists(blocker / "analytics"));
}

TEST(JsonLinesAnalyticsSink, AServiceNameThatIsNoPlainFileNameIsRefused) {
    TempFolder folder;
    Engine::JsonLinesAnalyticsSink sink(folder.path);
    Engine::LogCapture log;
    // The service name becomes part of a file name, so "../escape" would land outside the folder
    // and "a/b" in a subfolder. Each of the four names logs one error and creates nothing.
    for (const char* name : {"../escape", "a/b", "", "UPPER"}) sink.Write({name, "level_started", {}, 0});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "escape.jsonl"));
}

TEST(AnalyticsSettings, ChoosesTheSinkByItsOutputAndParsesTheOptionText) {
    TempFolder folder;
    Engine::AnalyticsSettings settings;
    settings.folder = folder.path;
    // The output has not been set yet, so this also fixes the file sink as the default. The
    // temporary sink lives until the end of the statement, which is long enough for the pointer
    // comparison.
    EXPECT_NE(dynamic_cast<Engine::JsonLinesAnalyticsSink*>(settings.MakeSink().get()), nullptr);
    settings.output = Engine::AnalyticsOutput::None;
    // No output means a null sink, so whoever receives the result must be ready for one.
    EXPECT_EQ(settings.MakeSink(), nullptr);
    EXPECT_EQ(Engine::AnalyticsSettings::ParseOutput("log"), Engine::AnalyticsOutput::Log);
    EXPECT_EQ(Engine::AnalyticsSettings::ParseOutput("none"), Engine::AnalyticsOutput::None);
    EXPECT_EQ(Engine::AnalyticsSettings::ParseOutput("file"), Engine::AnalyticsOutput::File);
    // Matching is case-sensitive, and unknown text gives an empty optional, not a fallback value.
    EXPECT_FALSE(Engine::AnalyticsSettings::ParseOutput("File").has_value());
    EXPECT_EQ(Engine::AnalyticsSettings::DefaultFolder().filename(), "analytics");
}

TEST(LogAnalyticsSink, WritesOneInformationLinePerEvent) {
    Engine::AnalyticsSettings settings;
    settings.output = Engine::AnalyticsOutput::Log;
    auto sink = settings.MakeSink();
    Engine::LogCapture log;
    sink->Write({"flurry", "level_started", {{"level_index", std::string("2")}}, 3});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message,
              R"(analytics flurry: {"event":"level_started","params":{"level_index":"2"},"time":3.0})");
}

// The scene and the sink must be declared before clients, whose initialiser uses both. The sink is
// shared, so tests can read what the clients delivered. The 0.25 is the Facebook start-up delay in
// seconds.
struct Clients : ::testing::Test {
    Engine::Scene scene;
    std::shared_ptr<Engine::RecordingAnalyticsSink> sink = std::make_shared<Engine::RecordingAnalyticsSink>();
    Engine::AnalyticsClients& clients = scene.AddSystem<Engine::AnalyticsClients>(scene.GetTime(), sink, 0.25);

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
};

TEST_F(Clients, ClientsHoldEventsUntilTheyStartAndDeliverThemInOrder) {
    clients.AppsFlyer().SendEvent("one", {});
    clients.Flurry().LogEvent("two", {{"k", "v"}});
    clients.AppsFlyer().SendEvent("three", {});
    EXPECT_TRUE(sink->Records().empty());
    ASSERT_TRUE(clients.AppsFlyer().InitSDK(Engine::Secret("k"), Engine::Secret("id"), nullptr));
    EXPECT_TRUE(sink->Records().empty());  // initialised, not started
    // Starting releases what AppsFlyer held. Flurry has no separate start, so a successful Build
    // does the same for its events.
    clients.AppsFlyer().StartSDK();
    ASSERT_TRUE(clients.Flurry().NewBuilder().Build(Engine::Secret("ABCDEFGHIJKLMNOPQRST")));
    std::vector<std::string> events;
    for (const auto& r : sink->Records()) events.push_back(r.service + " " + r.event);
    // Order is kept within a service, not across them: "three" was sent after "two" but arrives
    // first, because AppsFlyer started first.
    EXPECT_EQ(events, (std::vector<std::string>{"appsflyer one", "appsflyer three", "flurry two"}));
}

TEST_F(Clients, ARefusedStartUpDropsWhatWasHeldAndEverythingLater) {
    clients.AppsFlyer().SendEvent("held", {});
    EXPECT_FALSE(clients.AppsFlyer().InitSDK(Engine::Secret(""), Engine::Secret("id"), nullptr));
    // Starting after a refused InitSDK must not revive the client or release the held event.
    clients.AppsFlyer().StartSDK();
    clients.AppsFlyer().SendEvent("later", {});
    clients.Flurry().LogEvent("held", {});
    // Five characters cannot be a Flurry key, so Build refuses and the client turns itself off.
    EXPECT_FALSE(clients.Flurry().NewBuilder().Build(Engine::Secret("short")));
    clients.Flurry().LogEvent("later", {});
    EXPECT_TRUE(sink->Records().empty());
    EXPECT_TRUE(clients.AppsFlyer().IsOff());
    EXPECT_TRUE(clients.Flurry().IsOff());
}

TEST_F(Clients, AClientThatNeverStartsHoldsABoundedNumberOfEvents) {
    Engine::LogCapture log;
    // Ten events more than the limit. The overflow is dropped with one warning in total, not one
    // per event, and exactly kMaxHeld are delivered after the start.
    for (std::size_t i = 0; i < Engine::AnalyticsChannel::kMaxHeld + 10; ++i) clients.AppsFlyer().SendEvent("e", {});
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    ASSERT_TRUE(clients.AppsFlyer().InitSDK(Engine::Secret("k"), Engine::Secret("id"), nullptr));
    clients.AppsFlyer().StartSDK();
    EXPECT_EQ(sink->Records().size(), Engine::AnalyticsChannel::kMaxHeld);
}

TEST_F(Clients, FlurryKeysAreTwentyCapitalLettersAndDigits) {
    struct Case {
        const char* key;
        bool valid;
    };
    // The accepted keys have 20 characters, and letters are not required. The next two have 19 and
    // 21; the lower-case key and the one with a space have the right length but characters that
    // are not allowed.
    for (const Case& c : {Case{"ABCDEFGHIJ0123456789", true}, Case{"00000000000000000000", true},
                          Case{"ABCDEFGHIJ012345678", false}, Case{"ABCDEFGHIJ01234567890", false},
                          Case{"abcdefghij0123456789", false}, Case{"ABCDEFGHIJ 123456789", false}, Case{"", false}}) {
        EXPECT_EQ(Engine::FlurryClient::IsApiKey(Engine::Secret(c.key)), c.valid) << c.key;
    }
}

TEST_F(Clients, FacebookCompletesItsStartUpAfterItsDelayInRealTimeAndCallsEveryWaiter) {
    int completions = 0;
    clients.Facebook().Init([&] { ++completions; }, nullptr);
    clients.Facebook().Init([&] { ++completions; }, nullptr);  // a second caller waits for the same start-up
    scene.GetTime().SetTimeScale(0);  // the client's clock is not the game's
    Engine::LogCapture log;
    // Unlike the other two clients, Facebook does not hold early events: this one is dropped with
    // a log message, which is why a single record is found after the start-up.
    clients.Facebook().LogAppEvent("early", std::nullopt, {});
    EXPECT_TRUE(log.Contains("not initialised"));
    // 14 frames are about 0.233 s, still short of the 0.25 s delay.
    Frames(14);
    EXPECT_FALSE(clients.Facebook().IsInitialized());
    EXPECT_EQ(completions, 0);
    Frames(1);  // 15 frames: 0.25 s
    EXPECT_TRUE(clients.Facebook().IsInitialized());
    EXPECT_EQ(completions, 2);
    clients.Facebook().LogAppEvent("now", 2.5f, {{"fb_level", 1}});
    ASSERT_EQ(sink->Records().size(), 1u);
    EXPECT_EQ(sink->Records()[0].event, "now");
    // The optional value to sum travels among the parameters as text, so 2.5f is stored as "2.5".
    EXPECT_EQ(std::get<std::string>(sink->Records()[0].params.at("_valueToSum")), "2.5");
    Frames(60);
    EXPECT_EQ(completions, 2);  // once
}

TEST_F(Clients, AppsFlyerReportsAnOrganicInstallOnceAtTheFrameAfterItStarts) {
    struct Receiver : Engine::Component, Engine::IAppsFlyerConversionData {
        std::vector<std::string> calls;
        void onConversionDataSuccess(const std::string& d) override { calls.push_back("success " + d); }
        void onConversionDataFail(const std::string& e) override { calls.push_back("fail " + e); }
        void onAppOpenAttribution(const std::string& d) override { calls.push_back("open " + d); }
        void onAppOpenAttributionFailure(const std::string& e) override { calls.push_back("open fail " + e); }
    };
    auto& receiver = scene.CreateGameObject("Receiver").AddComponent<Receiver>();
    ASSERT_TRUE(clients.AppsFlyer().InitSDK(Engine::Secret("k"), Engine::Secret("id"),
                                            Engine::Ref<Engine::IAppsFlyerConversionData>(&receiver)));
    clients.AppsFlyer().StartSDK();
    // StartSDK must not call the receiver itself; the report waits for a frame. The five frames
    // that follow still bring only one call.
    EXPECT_TRUE(receiver.calls.empty());
    Frames(5);
    EXPECT_EQ(receiver.calls, std::vector<std::string>{std::string("success ") + Engine::AppsFlyerClient::kOrganicConversion});
}

TEST_F(Clients, AGoneReceiverIsNotCalled) {
    struct Receiver : Engine::Component, Engine::IAppsFlyerConversionData {
        void onConversionDataSuccess(const std::string&) override { ADD_FAILURE(); }
        void onConversionDataFail(const std::string&) override {}
        void onAppOpenAttribution(const std::string&) override {}
        void onAppOpenAttributionFailure(const std::string&) override {}
    };
    auto& receiver = scene.CreateGameObject("Receiver").AddComponent<Receiver>();
    clients.AppsFlyer().InitSDK(Engine::Secret("k"), Engine::Secret("id"),
                                Engine::Ref<Engine::IAppsFlyerConversionData>(&receiver));
    clients.AppsFlyer().StartSDK();
    // Destroyed between the start and the frame that would deliver the report. The client's Ref
    // has to notice the loss, or the call would go to a dead object.
    scene.DestroyImmediate(&receiver.gameObject());
    Frames(2);
}

}  // namespace
