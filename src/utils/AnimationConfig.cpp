/*
 * Converts a scale animation between JSON and AnimationConfig, checking as it reads. FromJson
 * rejects a non-object, then unknown names, then a missing curve, all before it reads a value, and
 * stops at the first problem. Failures raised here go through Fail, whose message starts with the
 * path that Field builds from the caller's prefix.
 */
#include "utils/AnimationConfig.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Quillon::Utils {
namespace {

// Joins with a dot: "door" and "duration" give "door.duration", while an empty prefix gives plain
// "duration".
std::string Field(std::string_view where, std::string_view name) {
    return where.empty() ? std::string(name) : fmt::format("{}.{}", where, name);
}

[[noreturn]] void Fail(const std::string& field, std::string_view reason) {
    throw std::invalid_argument(fmt::format("{}: {}", field, reason));
}

float ReadFloat(const nlohmann::json& j, const std::string& field) {
    if (!j.is_number()) Fail(field, fmt::format("expected a number, got {}", j.dump()));
    // Held as a double so the range is tested before narrowing: 1e39 is finite here but above the
    // float maximum of about 3.4e38.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        Fail(field, fmt::format("{} does not fit a float; use a smaller number", j.dump()));
    return static_cast<float>(d);
}

}  // namespace

AnimationConfig AnimationConfig::FromJson(const nlohmann::json& json, std::string_view where) {
    const std::string self = where.empty() ? std::string("animation config") : std::string(where);
    if (!json.is_object())
        Fail(self, fmt::format("expected an object {{\"curve\":..,\"coefficient\":..,\"duration\":..}}, got {}",
                               json.dump().substr(0, 40)));
    // Without this check a misspelt optional name such as "durations" would go unnoticed and leave
    // the duration at its default 0.5.
    for (const auto& [name, unused] : json.items()) {
        (void)unused;
        if (name != "curve" && name != "coefficient" && name != "duration")
            Fail(Field(where, name), "unknown field; an animation config has curve, coefficient and duration");
    }
    if (!json.contains("curve")) Fail(Field(where, "curve"), "missing; give the animation a curve {\"keys\":[...]}");

    AnimationConfig config;
    config.curve = Engine::AnimationCurve::FromJson(json.at("curve"), Field(where, "curve"));
    if (json.contains("coefficient")) config.coefficient = ReadFloat(json.at("coefficient"), Field(where, "coefficient"));
    if (json.contains("duration")) {
        config.duration = ReadFloat(json.at("duration"), Field(where, "duration"));
        // A negative duration would run the animation backwards forever.
        if (config.duration < 0.0f)
            Fail(Field(where, "duration"), fmt::format("{} is negative; use 0 or more seconds", config.duration));
    }
    return config;
}

nlohmann::json AnimationConfig::ToJson() const {
    return {{"curve", curve.ToJson()}, {"coefficient", coefficient}, {"duration", duration}};
}

}  // namespace Quillon::Utils
