#pragma once
#include <concepts>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"

namespace Quillon::Utils {

namespace detail {
// What a source gives when it cannot give anything (no read function): logged, then T's default.
template <class T>
T NoValue(const char* what) {
    Engine::Log::Error("{}", what);
    if constexpr (std::is_default_constructible_v<T>) return T{};
    else throw std::logic_error(what);
}
}  // namespace detail

// A value read and written through one of two sources, chosen by a condition at every access.
template <class T>
class ConditionalVariable {
public:
    // A source: reads call GetFunc, writes call SetFunc (either may be empty). A default-made one
    // stands for "no source".
    class Variable {
    public:
        std::function<T()> GetFunc;
        std::function<void(T)> SetFunc;

        Variable() = default;
        Variable(std::function<T()> getFunc, std::function<void(T)> setFunc)
            : GetFunc(std::move(getFunc)), SetFunc(std::move(setFunc)) {}
        // Reads give `value` as it is now, whatever is written; writes go to setFunc.
        template <class U>
            requires(std::convertible_to<U, T> && !std::invocable<U>)
        Variable(U value, std::function<void(T)> setFunc)
            : GetFunc([v = T(std::move(value))] { return v; }), SetFunc(std::move(setFunc)) {}
        // Read-only: writes are discarded.
        template <class U>
            requires(std::convertible_to<U, T> && !std::invocable<U>)
        explicit Variable(U value) : GetFunc([v = T(std::move(value))] { return v; }) {}

        T Value() const {
            if (!GetFunc) return detail::NoValue<T>("A value source without a read function was read; give it a getFunc or a value");
            return GetFunc();
        }
        void SetValue(T value) const {
            if (SetFunc) SetFunc(std::move(value));
        }
        // A source that can be read (a default-made one cannot).
        bool Readable() const { return static_cast<bool>(GetFunc); }
    };

    ConditionalVariable() = default;
    // An absent fallback is a default-made Variable.
    ConditionalVariable(Variable trueValue, Variable fallbackValue, std::function<bool()> condition)
        : trueValue(std::move(trueValue)), fallbackValue(std::move(fallbackValue)), condition(std::move(condition)) {}
    // Plain values, each wrapped in a read-only source.
    template <class U, class V>
        requires(std::convertible_to<U, T> && std::convertible_to<V, T> && !std::invocable<U> && !std::invocable<V>)
    ConditionalVariable(U trueValue, V fallbackValue, std::function<bool()> condition)
        : ConditionalVariable(Variable(T(std::move(trueValue))), Variable(T(std::move(fallbackValue))), std::move(condition)) {}

    // An absent condition counts as holding. Evaluated on every access.
    T Value() const {
        if (Holds()) return trueValue.Value();
        if (!fallbackValue.Readable()) {
            return detail::NoValue<T>("A conditional value without a fallback source was read while its condition "
                                      "does not hold; give it a fallback or test Condition first");
        }
        return fallbackValue.Value();
    }
    void SetValue(T value) const {
        if (Holds()) trueValue.SetValue(std::move(value));
        else fallbackValue.SetValue(std::move(value));
    }

    const std::function<bool()>& Condition() const { return condition; }
    const Variable& TrueValue() const { return trueValue; }
    void SetTrueValue(Variable value) { trueValue = std::move(value); }
    const Variable& FallbackValue() const { return fallbackValue; }
    void SetFallbackValue(Variable value) { fallbackValue = std::move(value); }

    bool Holds() const { return !condition || condition(); }

private:
    Variable trueValue;
    Variable fallbackValue;
    std::function<bool()> condition;
};

}  // namespace Quillon::Utils
