#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/AnimationCurve.h"

namespace Quillon::Utils {

// A designer's scale animation: the scale is curve(t) * coefficient while t runs from 0 to 1 over
// duration seconds. Shared by reference among the components that play it.
struct AnimationConfig {
    Engine::AnimationCurve curve;
    float coefficient = 1.0f;
    float duration = 0.5f;  // seconds, 0 or more

    // {"curve":{"keys":[...]}, "coefficient":1, "duration":0.5}; coefficient and duration may be
    // left out (their defaults above). Throws std::invalid_argument naming the field and the reason.
    static AnimationConfig FromJson(const nlohmann::json& json, std::string_view where = {});
    nlohmann::json ToJson() const;

    bool operator==(const AnimationConfig&) const = default;
};

}  // namespace Quillon::Utils
