#include "platform/services/ServiceSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace Engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

struct Entry {
    const char* name;
    Secret ServiceSettings::*field;
};

constexpr Entry kEntries[] = {
    {ServiceSettings::kAppsFlyerDevKey, &ServiceSettings::appsFlyerDevKey},
    {ServiceSettings::kAppsFlyerAppId, &ServiceSettings::appsFlyerAppId},
    {ServiceSettings::kFlurryApiKey, &ServiceSettings::flurryApiKey},
    {ServiceSettings::kFlurryName, &ServiceSettings::flurryName},
    {ServiceSettings::kFlurryIosApiKey, &ServiceSettings::flurryIosApiKey},
    {ServiceSettings::kFlurryIosName, &ServiceSettings::flurryIosName},
};

// Names an unknown entry only when it looks like a setting name, so that a value pasted in the
// wrong place is not echoed.
std::string Describe(const std::string& name) {
    if (name.empty() || name.size() > 40) return "an unknown entry";
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return "an unknown entry";
    }
    return "the unknown setting " + name;
}

void ReadFile(const std::filesystem::path& path, bool mustExist, ServiceSettings& out) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (mustExist) {
            Log::Warning("The services settings file {} does not exist: the analytics clients that need a key stay "
                         "off unless the environment sets it",
                         path.string());
        }
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        Log::Warning("The services settings file {} is not a readable file: it is skipped", path.string());
        return;
    }
    if (size > kMaxFileBytes) {
        Log::Warning("The services settings file {} is larger than {} bytes, too large for a settings file: it is "
                     "skipped",
                     path.string(), kMaxFileBytes);
        return;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Warning("The services settings file {} holds credentials and can be read by other users: run chmod 600 "
                     "on it",
                     path.string());
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Log::Warning("The services settings file {} could not be read: it is skipped", path.string());
        return;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it read, which may be a key: give the place only.
        Log::Warning("The services settings file {} is not valid JSON (at byte {}): fix it; it is skipped", path.string(),
                     e.byte);
        return;
    }
    if (!json.is_object()) {
        Log::Warning("The services settings file {} must hold one JSON object of settings: it is skipped",
                     path.string());
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Entry* entry = nullptr;
        for (const Entry& e : kEntries) {
            if (it.key() == e.name) entry = &e;
        }
        if (!entry) {
            Log::Warning("The services settings file {} has {}: known settings are APPSFLYER_DEV_KEY, "
                         "APPSFLYER_APP_ID, FLURRY_API_KEY, FLURRY_NAME, FLURRY_IOS_API_KEY, FLURRY_IOS_NAME",
                         path.string(), Describe(it.key()));
            continue;
        }
        if (!it.value().is_string()) {
            Log::Warning("{} in the services settings file {} must be a text: it is skipped", entry->name, path.string());
            continue;
        }
        out.*(entry->field) = Secret(it.value().get<std::string>());
    }
}

}  // namespace

ServiceSettings::Environment ServiceSettings::DefaultEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::filesystem::path ServiceSettings::DefaultPath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return std::filesystem::path(config) / "lodgecraft" / "services.json";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home) / ".config" / "lodgecraft" / "services.json";
    }
    return {};
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file, const Environment& environment) {
    ServiceSettings out;
    const bool given = !file.empty();
    const std::filesystem::path path = given ? file : DefaultPath();
    if (!path.empty()) ReadFile(path, given, out);
    if (environment) {
        for (const Entry& e : kEntries) {
            const char* value = environment(e.name);
            if (value && *value) out.*(e.field) = Secret(value);
        }
    }
    return out;
}

}  // namespace Engine
