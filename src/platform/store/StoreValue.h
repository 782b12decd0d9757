#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace Engine {

// One stored value; the alternative is its kind.
using StoreValue = std::variant<std::int32_t, float, std::string>;

}  // namespace Engine
