/*
 * Holds the non-template helpers: filtering by flags, readable type names for log messages, and
 * the generator for shuffles called without one.
 */
#include "utils/ArrayExtensionMethods.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "utils/ListExt.h"

std::vector<int> ArrayExtensionMethods::RemoveAllSpecifiedIndicesFromArray(const std::vector<int>& a,
                                                                           const std::vector<bool>& indicesToRemove) {
    std::vector<int> kept;
    // For example, {5, 6, 7} with flags {true, false} gives {6}.
    const std::size_t count = std::min(a.size(), indicesToRemove.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!indicesToRemove[i]) kept.push_back(a[i]);
    }
    return kept;
}

std::string ArrayExtensionMethods::Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

Engine::Random& ArrayExtensionMethods::RunRandom() { return Quillon::Utils::ListExt::RunRandom(); }
