#pragma once
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace Quillon::Utils {

// A pool of idle objects, last in first out, with hooks for making, destroying, resetting and the
// moves in and out. Refills itself with PregenerateOffset() new objects when it runs dry.
template <class T>
class ObjectPooling {
public:
    using Make = std::function<T()>;
    using Hook = std::function<void(T)>;

    ObjectPooling(Make instantiateMethod, Hook destroyMethod, Hook resetMethod = {}, Hook preAddToPool = {},
                  Hook preLeavePool = {})
        : instantiateMethod(std::move(instantiateMethod)),
          destroyMethod(std::move(destroyMethod)),
          resetMethod(std::move(resetMethod)),
          preLeavePool(std::move(preLeavePool)),
          preAddToPool(std::move(preAddToPool)) {}

    int PregenerateOffset() const { return pregenerateOffset; }
    // Values of 0 or less are ignored: a refill must make at least one object.
    void SetPregenerateOffset(int value) {
        if (value > 0) pregenerateOffset = value;
    }

    // An idle object (reset, then told it leaves), refilling first when none is idle. Without an
    // instantiate method an empty pool gives T's default.
    T Get() {
        if (pool.empty()) {
            if (!instantiateMethod) {
                Engine::Log::Error("ObjectPooling::Get found the pool empty and has no instantiate method; "
                                   "give the pool one or Add objects first");
                if constexpr (std::is_default_constructible_v<T>) return T{};
                else throw std::logic_error("ObjectPooling::Get: empty pool without an instantiate method");
            }
            for (int i = 0; i < pregenerateOffset; ++i) Add(instantiateMethod());
        }
        T obj = std::move(pool.back());
        pool.pop_back();
        if (resetMethod) resetMethod(obj);
        if (preLeavePool) preLeavePool(obj);
        return obj;
    }

    // Puts an object back, or in for the first time: told it enters, reset, then pushed.
    void Add(T obj) {
        if (preAddToPool) preAddToPool(obj);
        if (resetMethod) resetMethod(obj);
        pool.push_back(std::move(obj));
    }

    // Destroys every idle object, from the top of the stack down. Objects handed out are the
    // caller's; the pool is empty afterwards.
    void DestroyPool() {
        while (!pool.empty()) {
            T obj = std::move(pool.back());
            pool.pop_back();
            if (destroyMethod) destroyMethod(obj);
        }
    }

    int IdleCount() const { return static_cast<int>(pool.size()); }

private:
    Make instantiateMethod;
    Hook destroyMethod;
    Hook resetMethod;
    Hook preLeavePool;
    Hook preAddToPool;
    int pregenerateOffset = 10;
    std::vector<T> pool;  // the top of the stack is the back
};

}  // namespace Quillon::Utils
