/*
 * Keeps the one list of tags that decides which loggers may write. Shared fills a static slot
 * through Load on first use, and Load turns the resource's JSON into a record with FromJson. A
 * missing or refused resource ends in the default record, so Load never returns null. SetShared
 * writes the same slot.
 */
#include "services/InternalLoggerSetting.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/Resources.h"

namespace Quillon {
namespace {

std::shared_ptr<const InternalLoggerSetting>& SharedSlot() {
    static std::shared_ptr<const InternalLoggerSetting> shared;
    return shared;
}

std::shared_ptr<const InternalLoggerSetting> Load() {
    auto json = Resources::LoadJson(InternalLoggerSetting::kResourcePath);
    if (json) {
        try {
            return std::make_shared<const InternalLoggerSetting>(InternalLoggerSetting::FromJson(*json));
        } catch (const std::invalid_argument& e) {
            Engine::Log::Warning("The resource {} is refused: {}", InternalLoggerSetting::kResourcePath, e.what());
        }
    }
    // Reached after a missing file and after a refusal alike. Shared keeps this fallback too, so
    // the file is not read again in this run before SetShared(nullptr).
    Engine::Log::Warning("Loggers use the tag list [\"default\"] until {} is fixed",
                         Resources::FileOf(InternalLoggerSetting::kResourcePath).string());
    return std::make_shared<const InternalLoggerSetting>();
}

}  // namespace

bool InternalLoggerSetting::IsTagEnabled(std::string_view tag) const {
    return std::find(EnabledTags.begin(), EnabledTags.end(), tag) != EnabledTags.end();
}

std::shared_ptr<const InternalLoggerSetting> InternalLoggerSetting::Shared() {
    auto& shared = SharedSlot();
    if (!shared) shared = Load();
    return shared;
}

void InternalLoggerSetting::SetShared(std::shared_ptr<const InternalLoggerSetting> setting) {
    SharedSlot() = std::move(setting);
}

InternalLoggerSetting InternalLoggerSetting::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("expected an object with EnabledTags");
    InternalLoggerSetting out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A misspelt key is refused here; ignored, it would silently leave the default list
        // standing.
        if (it.key() != "EnabledTags") throw std::invalid_argument(it.key() + ": unknown field (expected EnabledTags)");
    }
    if (auto it = json.find("EnabledTags"); it != json.end()) {
        if (!it->is_array()) throw std::invalid_argument("EnabledTags: expected a list of texts");
        // The list replaces the initial "default" instead of adding to it: an empty list enables
        // no tag at all, while an object without the field keeps "default".
        out.EnabledTags.clear();
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& tag = (*it)[i];
            if (!tag.is_string()) {
                throw std::invalid_argument("EnabledTags[" + std::to_string(i) + "]: expected a text, got " + tag.dump());
            }
            out.EnabledTags.push_back(tag.get<std::string>());
        }
    }
    return out;
}

}  // namespace Quillon
