#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/RecordingAnalyticsSink.h"
#include "services/InternalLoggerSetting.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelFailedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace ServicesTest {

constexpr double kFrame = 1.0 / 60.0;

// A fresh folder under the temporary folder, removed with everything in it at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lc-services-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Lets every listed tag write while a test runs, then loads the shared record afresh.
struct LoggerTags {
    explicit LoggerTags(std::vector<std::string> tags) {
        auto setting = std::make_shared<Quillon::InternalLoggerSetting>();
        setting->EnabledTags = std::move(tags);
        Quillon::InternalLoggerSetting::SetShared(setting);
    }
    ~LoggerTags() { Quillon::InternalLoggerSetting::SetShared(nullptr); }
};

// A service that records how the fan-out reached it: "<name> handler <i>" through its started
// handler, "<name> <eventKey> <level_index>" through SendEventLog. It can be told to fail.
class ProbeService : public Quillon::Analytics::AnalyticsService {
public:
    std::string probeName;
    std::vector<std::string>* calls = nullptr;
    bool fail = false;

    void SendEventLog(const std::string& eventKey, const Quillon::Analytics::EventData& data) override {
        if (fail) throw std::runtime_error(probeName + " is broken");
        auto it = data.find("level_index");
        calls->push_back(probeName + " " + eventKey + " " + (it == data.end() ? "-" : Engine::ToText(it->second)));
    }
};

class StartedProbeService : public ProbeService, public Quillon::Analytics::LevelStartedEvent::ILogger {
public:
    void LevelStarted(int levelIndex) override {
        if (fail) throw std::runtime_error(probeName + " is broken");
        calls->push_back(probeName + " handler " + std::to_string(levelIndex));
    }
};

// A scene with the analytics clients on a recording sink and an "Analytics" object for the manager.
struct AnalyticsScene {
    std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
    std::shared_ptr<Engine::RecordingAnalyticsSink> sink = std::make_shared<Engine::RecordingAnalyticsSink>();
    Engine::AnalyticsClients* clients = nullptr;
    Engine::GameObject* object = nullptr;
    Quillon::Analytics::AnalyticsManager* manager = nullptr;

    explicit AnalyticsScene(std::shared_ptr<Engine::RecordingAnalyticsSink> withSink = nullptr, double facebookInitSeconds = 0.5) {
        if (withSink) sink = std::move(withSink);
        clients = &scene->AddSystem<Engine::AnalyticsClients>(scene->GetTime(), sink, facebookInitSeconds);
    }

    // Call inside a build scope: the manager and then the services, listed in order.
    Quillon::Analytics::AnalyticsManager& MakeManager() {
        object = &scene->CreateGameObject("Analytics");
        manager = &object->AddComponent<Quillon::Analytics::AnalyticsManager>();
        manager->logger.enableLogger = true;
        return *manager;
    }
    template <class T>
    T& AddService() {
        auto& service = object->AddComponent<T>();
        service.logger.enableLogger = true;
        manager->services.emplace_back(&service);
        return service;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
};

}  // namespace ServicesTest
