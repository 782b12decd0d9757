#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/SceneSystem.h"
#include "platform/event/Event.h"

namespace Engine {

// The engine's remote settings: key-value settings served from a local JSON file (one object of
// numbers and texts), standing in for an online service. The file is read at construction (the
// values kept from last time) and again on every fetch. Reads never fail: an absent key, or a
// value of another kind, gives the default.
//   scene.AddSystem<RemoteSettings>(path);   // empty path: no values, every read its default
class RemoteSettings : public SceneSystem {
public:
    // Answers of a fetch, as a server's status would be.
    static constexpr int kOk = 200;
    static constexpr int kNoSource = 204;    // no file is set
    static constexpr int kNotFound = 404;
    static constexpr int kBadContent = 422;  // not a JSON object, or unreadable

    explicit RemoteSettings(std::filesystem::path file = {});

    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // Reads and checks a settings file (size, JSON, one object). Empty when it can be used, else the
    // refusal naming the file and the place; the values go to `values` when given.
    static std::string Check(const std::filesystem::path& file, nlohmann::json* values = nullptr);

    // Any JSON number that fits a float.
    float GetFloat(std::string_view key, float defaultValue) const;
    // A JSON integer that fits 32 bits.
    int GetInt(std::string_view key, int defaultValue) const;
    // A JSON text.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;

    // Raised at the start of the frame after a fetch: wasUpdatedFromServer (the file was read),
    // settingsChanged, serverResponse (one of the answers above). Failing listeners are logged.
    Event<bool, bool, int> Completed{ListenerErrors::LogAndContinue};
    // Reads the file again at the start of the next frame, then raises Completed.
    void ForceUpdate() { m_FetchDue = true; }

    const std::filesystem::path& File() const { return m_File; }
    void OnFrameBegin(Scene&) override;

private:
    // Reads the file; on failure keeps the values it had.
    int Read();

    std::filesystem::path m_File;
    nlohmann::json m_Values = nlohmann::json::object();
    bool m_FetchDue = false;
};

}  // namespace Engine
