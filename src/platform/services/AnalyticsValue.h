#pragma once
#include <map>
#include <string>
#include <variant>

namespace Engine {

// A parameter value of an analytics event: an integer or a text.
using AnalyticsValue = std::variant<int, std::string>;
// Event parameters by name; ordered, so that the sinks write them in a stable order.
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

// The text form of a value ("2" for the integer 2).
inline std::string ToText(const AnalyticsValue& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

}  // namespace Engine
