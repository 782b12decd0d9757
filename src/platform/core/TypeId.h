#pragma once
#include <cstdint>

namespace Engine {

// A small integer per component class, handed out on first use. Exact-type checks on hot paths
// compare these instead of typeid (whose == compares the mangled names in libstdc++).
namespace Detail {
inline std::uint32_t NextTypeId() {
    static std::uint32_t next = 0;
    return ++next;  // 0 stays "unknown"
}
template <class T>
struct TypeIdHolder {
    static inline const std::uint32_t id = NextTypeId();
};
}  // namespace Detail

template <class T>
std::uint32_t TypeIdOf() {
    return Detail::TypeIdHolder<T>::id;
}

}  // namespace Engine
