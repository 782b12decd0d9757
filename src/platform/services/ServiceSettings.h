#pragma once
#include <filesystem>
#include <functional>

#include "platform/services/Secret.h"

namespace Engine {

// Credentials and names of the outside analytics services. They come from a settings file (a JSON
// object of texts under the names below) and from the environment, which wins; never from code.
// Nothing here is ever logged: messages name the setting, not its value.
struct ServiceSettings {
    static constexpr const char* kAppsFlyerDevKey = "APPSFLYER_DEV_KEY";
    static constexpr const char* kAppsFlyerAppId = "APPSFLYER_APP_ID";
    static constexpr const char* kFlurryApiKey = "FLURRY_API_KEY";        // the key this build uses
    static constexpr const char* kFlurryName = "FLURRY_NAME";             // its version name
    static constexpr const char* kFlurryIosApiKey = "FLURRY_IOS_API_KEY";
    static constexpr const char* kFlurryIosName = "FLURRY_IOS_NAME";

    Secret appsFlyerDevKey;
    Secret appsFlyerAppId;
    Secret flurryApiKey;
    Secret flurryName;
    Secret flurryIosApiKey;
    Secret flurryIosName;

    using Environment = std::function<const char*(const char*)>;

    // Reads `file` (empty: DefaultPath(), where a missing file is normal), then the environment.
    // A file that cannot be used is reported (its path and what is wrong) and skipped.
    static ServiceSettings Load(const std::filesystem::path& file, const Environment& environment = DefaultEnvironment());
    // Whether `file` can be used (readable, at most 64 KiB, JSON, one object): empty, or the
    // refusal naming the file and the place, without quoting any of its text.
    static std::string Check(const std::filesystem::path& file);
    // $XDG_CONFIG_HOME/lodgecraft/services.json, else ~/.config/lodgecraft/services.json; empty
    // when no home folder is known.
    static std::filesystem::path DefaultPath();
    static Environment DefaultEnvironment();
};

}  // namespace Engine
