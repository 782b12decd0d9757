#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace Quillon::Utils {

// A contact counts when the include list is empty or has the tag, and the exclude list does not.
inline bool TagPasses(const std::string& tag, const std::vector<std::string>& include,
                      const std::vector<std::string>& exclude) {
    const bool included = include.empty() || std::find(include.begin(), include.end(), tag) != include.end();
    const bool excluded = std::find(exclude.begin(), exclude.end(), tag) != exclude.end();
    return included && !excluded;
}

}  // namespace Quillon::Utils
