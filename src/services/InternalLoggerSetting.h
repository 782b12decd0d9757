#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Quillon {

// Which logger tags may write. One shared record, loaded on first use from the resource
// "Quillon/InternalLoggerSetting" and kept; when it is missing or refused, a warning says so and
// the record of a new asset (only "default") is used.
struct InternalLoggerSetting {
    static constexpr const char* kResourcePath = "Quillon/InternalLoggerSetting";

    std::vector<std::string> EnabledTags{"default"};

    bool IsTagEnabled(std::string_view tag) const;

    static std::shared_ptr<const InternalLoggerSetting> Shared();
    // Replaces the shared record (tools and tests); null loads it again on next use.
    static void SetShared(std::shared_ptr<const InternalLoggerSetting> setting);
    // {"EnabledTags": ["default", ...]}; throws std::invalid_argument "field: reason".
    static InternalLoggerSetting FromJson(const nlohmann::json& json);
};

}  // namespace Quillon
