#pragma once
// Hash maps whose nodes come from a pool kept beside them, so that steady frames do not reach the
// heap. The web toolchain's older standard library has no pool resources; there the map is a plain
// one and the pool an empty stand-in, with the same spelling for the code that uses them.
#include <functional>
#include <unordered_map>
#include <version>

#if defined(__cpp_lib_memory_resource) && __cpp_lib_memory_resource >= 201603L
#include <memory_resource>
namespace Engine::pool {
using Resource = std::pmr::unsynchronized_pool_resource;
template <class Key, class Value, class Hash = std::hash<Key>>
using UnorderedMap = std::pmr::unordered_map<Key, Value, Hash>;
}  // namespace Engine::pool
#else
namespace Engine::pool {
struct Resource {};
template <class Key, class Value, class Hash = std::hash<Key>>
class UnorderedMap : public std::unordered_map<Key, Value, Hash> {
public:
    explicit UnorderedMap(Resource*) {}
};
}  // namespace Engine::pool
#endif
