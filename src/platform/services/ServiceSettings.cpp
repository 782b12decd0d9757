/*
 * Gathers service credentials from a JSON file and then from the environment. Load picks the path,
 * ReadFile fills the fields its entries name, and the environment pass then overwrites them. Both
 * passes walk the same table, which ties each setting name to its field. Problems with the file
 * become warnings, so Load still returns whatever it could gather.
 */
#include "platform/services/ServiceSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace Engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

struct Entry {
    const char* name;
    // A pointer to member, so one table row serves whichever ServiceSettings object is being
    // filled.
    Secret ServiceSettings::*field;
};

// A new setting needs a row here to be read from either source; the list of known names in
// ReadFile's warning is separate text and has to be extended too.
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
        // Lower case fails as well, so an entry called flurry_name is reported only as an unknown
        // entry.
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return "an unknown entry";
    }
    return "the unknown setting " + name;
}

// Reads and checks the file; the refusal never quotes the file's text, which may be a key.
std::string ReadChecked(const std::filesystem::path& path, nlohmann::json& json) {
    try {
        JsonLimits limits;
        limits.maxBytes = kMaxFileBytes;
        json = LoadJsonFile(path, limits);
    } catch (const JsonFileError& e) {
        return e.Quiet();
    }
    if (!json.is_object()) return path.string() + ": must hold one JSON object of settings";
    return {};
}

void ReadFile(const std::filesystem::path& path, bool mustExist, ServiceSettings& out) {
    std::error_code ec;
    // With the error code passed, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::exists(path, ec)) {
        if (mustExist) {
            Log::Warning("The services settings file {} does not exist: the analytics clients that need a key stay "
                         "off unless the environment sets it",
                         path.string());
        }
        return;
    }
    struct stat info {};
    // Any group or other permission bit triggers the warning: 0640 leaves 040 under the mask,
    // while 0600 leaves nothing. It is only a warning, and the file is still read.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Warning("The services settings file {} holds credentials and can be read by other users: run chmod 600 "
                     "on it",
                     path.string());
    }
    nlohmann::json json;
    if (const std::string error = ReadChecked(path, json); !error.empty()) {
        Log::Warning("The services settings file cannot be used: {}; it is skipped", error);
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
            // Skips just this entry; the remaining ones are still applied.
            continue;
        }
        if (!it.value().is_string()) {
            Log::Warning("{} in the services settings file {} must be a text: it is skipped", entry->name, path.string());
            continue;
        }
        // An empty text is stored too, unlike an empty environment variable, which Load ignores.
        out.*(entry->field) = Secret(it.value().get<std::string>());
    }
}

}  // namespace

ServiceSettings::Environment ServiceSettings::DefaultEnvironment() {
    // getenv gives null for an unset variable, which Load takes as no override.
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::filesystem::path ServiceSettings::DefaultPath() {
    // A relative value is passed over as if unset, since it would depend on the working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return std::filesystem::path(config) / "lodgecraft" / "services.json";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home) / ".config" / "lodgecraft" / "services.json";
    }
    // The empty path makes Load skip the file step and go straight to the environment.
    return {};
}

std::string ServiceSettings::Check(const std::filesystem::path& file) {
    nlohmann::json json;
    return ReadChecked(file, json);
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file, const Environment& environment) {
    ServiceSettings out;
    // Only a file the caller named is missed with a warning; the default one may be absent
    // silently.
    const bool given = !file.empty();
    const std::filesystem::path path = given ? file : DefaultPath();
    if (!path.empty()) ReadFile(path, given, out);
    // An empty function leaves the environment out; calling it would throw.
    if (environment) {
        for (const Entry& e : kEntries) {
            const char* value = environment(e.name);
            // Unset and empty both keep the file's value: with FLURRY_NAME set to nothing, the
            // name from the file stays.
            if (value && *value) out.*(e.field) = Secret(value);
        }
    }
    return out;
}

}  // namespace Engine
