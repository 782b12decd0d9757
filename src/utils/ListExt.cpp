/*
 * Backs the one-argument Shuffle with a function-local static, so concurrent first calls still
 * construct a single generator.
 */
#include "utils/ListExt.h"

#include <chrono>

namespace Quillon::Utils {

Engine::Random& ListExt::RunRandom() {
    static Engine::Random random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return random;
}

}  // namespace Quillon::Utils
