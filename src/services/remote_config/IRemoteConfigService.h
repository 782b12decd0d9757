#pragma once
#include <optional>
#include <string>

namespace Quillon {

// A back-end of remote tuning values, read by key with the caller's default.
class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    // Nothing stands for an absent text; the manager then answers with the default.
    virtual std::optional<std::string> GetString(const std::string& key, const std::string& defaultValue) = 0;
};

}  // namespace Quillon
