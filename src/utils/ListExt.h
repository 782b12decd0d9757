#pragma once
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace Quillon::Utils {

class ListExt {
public:
    ListExt() = delete;

    // One generator for the whole run, made on first use and seeded from the clock. Tools only:
    // game code that must repeat with its seed passes the scene's generator instead.
    static Engine::Random& RunRandom();

    // Fisher-Yates in place.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, RunRandom());
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, Engine::Random& random) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

}  // namespace Quillon::Utils
