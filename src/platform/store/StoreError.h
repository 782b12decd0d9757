#pragma once
#include <stdexcept>

namespace Engine {

// The save cannot be used at all (folder not creatable, file read-only, in use by another game).
// The message names the path and says what to do instead.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
