/*
 * Serves typed settings from a JSON file held in memory. The constructor reads the file at once; a
 * requested fetch waits for OnFrameBegin, which reads again and tells the listeners the result.
 * Read replaces the values only after Check has accepted the whole file, and the getters look only
 * at the values in memory.
 */
#include "platform/services/RemoteSettings.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace Engine {

RemoteSettings::RemoteSettings(std::filesystem::path file) : m_File(std::move(file)) {
    if (!m_File.empty()) Read();
}

std::string RemoteSettings::Check(const std::filesystem::path& file, nlohmann::json* values) {
    nlohmann::json parsed;
    try {
        Engine::JsonLimits limits;
        limits.maxBytes = kMaxFileBytes;
        parsed = LoadJsonFile(file, limits);
    } catch (const JsonFileError& e) {
        return e.what();
    }
    if (!parsed.is_object()) return file.string() + ": must hold one JSON object of settings";
    // Assigned only on success, so a refused file leaves the caller's object untouched.
    if (values) *values = std::move(parsed);
    return {};
}

int RemoteSettings::Read() {
    if (m_File.empty()) return kNoSource;
    std::error_code ec;
    if (!std::filesystem::exists(m_File, ec)) {
        Log::Warning("The remote settings file {} does not exist: remote reads give their defaults", m_File.string());
        return kNotFound;
    }
    nlohmann::json parsed;
    if (const std::string error = Check(m_File, &parsed); !error.empty()) {
        Log::Warning("The remote settings file cannot be used: {}; fix it; the values read before are kept", error);
        return kBadContent;
    }
    // Check accepts nothing but an object, so m_Values is always one, as the key lookups below
    // expect.
    m_Values = std::move(parsed);
    return kOk;
}

void RemoteSettings::OnFrameBegin(Scene&) {
    if (!m_FetchDue) return;
    // Cleared before the listeners run, so a ForceUpdate from one of them schedules another fetch
    // for the next frame.
    m_FetchDue = false;
    // The copy is needed to detect a change: rereading an unchanged file raises true, false, 200.
    const nlohmann::json before = m_Values;
    const int answer = Read();
    Completed.Invoke(answer == kOk, m_Values != before, answer);
}

// True for a value of any kind, even a null or a list, for which the getters still give their
// default.
bool RemoteSettings::HasKey(std::string_view key) const { return m_Values.contains(key); }

float RemoteSettings::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !it->is_number()) return defaultValue;
    const double value = it->get<double>();
    // A number such as 1e39 fits a double but not a float, and converting it would be undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(value);
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_Values.find(key);
    // 5.0 is stored as a floating-point number, so it gives the default although its value is
    // whole.
    if (it == m_Values.end() || !it->is_number_integer()) return defaultValue;
    // The parser stores non-negative integers as unsigned, so each signedness needs its own range
    // test; 3000000000 gives the default here.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                                     : defaultValue;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(value);
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

}  // namespace Engine
