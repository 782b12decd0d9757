#pragma once
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "utils/ConditionalVariable.h"

namespace Quillon::Utils {

// A value read and written through the first of several conditional sources whose condition holds,
// or through a fallback. With StaticCache the last choice stays in force until ClearCache.
template <class T>
class QueryVariable {
public:
    using Variable = typename ConditionalVariable<T>::Variable;

    // When true, the last chosen source is used without asking any condition, until ClearCache.
    bool StaticCache = false;

    QueryVariable() = default;
    // The candidates are copied into a list of its own. An absent fallback is a default-made Variable.
    QueryVariable(Variable fallbackValue, const std::vector<ConditionalVariable<T>>& variables)
        : variables(variables), fallbackVariable(std::move(fallbackValue)) {}
    QueryVariable(Variable fallbackValue, std::span<const ConditionalVariable<T>> variables)
        : variables(variables.begin(), variables.end()), fallbackVariable(std::move(fallbackValue)) {}
    QueryVariable(Variable fallbackValue, std::initializer_list<ConditionalVariable<T>> variables)
        : variables(variables), fallbackVariable(std::move(fallbackValue)) {}

    // The candidates themselves, searched in order.
    std::vector<ConditionalVariable<T>>& Variables() { return variables; }
    const std::vector<ConditionalVariable<T>>& Variables() const { return variables; }
    const Variable& FallbackVariable() const { return fallbackVariable; }
    void SetFallbackVariable(Variable value) { fallbackVariable = std::move(value); }

    T Value() {
        const Variable* source = Source();
        if (!source) return NoSource();
        return source->Value();
    }
    void SetValue(T value) {
        if (const Variable* source = Source()) source->SetValue(std::move(value));
    }

    // Forgets the cached choice: the next access chooses again.
    void ClearCache() { hasCachedValue = false; }

    // Chooses the source (the first candidate whose condition holds, else the fallback) and caches
    // it, whatever StaticCache says. Null when nothing qualifies and there is no fallback. A
    // candidate without a condition counts as holding, as it does on its own.
    const Variable* GetVariable() {
        for (const ConditionalVariable<T>& candidate : variables) {
            if (candidate.Holds()) {
                staticCachedValue = candidate.TrueValue();
                hasCachedValue = true;
                return &staticCachedValue;
            }
        }
        staticCachedValue = fallbackVariable;
        hasCachedValue = fallbackVariable.Readable();
        return hasCachedValue ? &staticCachedValue : nullptr;
    }

private:
    const Variable* Source() {
        if (StaticCache && hasCachedValue) return &staticCachedValue;
        return GetVariable();
    }
    static T NoSource() {
        return detail::NoValue<T>("A query value was read while no candidate's condition holds and it has no "
                                  "fallback; give it a Fallback or make sure a condition holds");
    }

    std::vector<ConditionalVariable<T>> variables;
    Variable fallbackVariable;
    Variable staticCachedValue;
    bool hasCachedValue = false;
};

}  // namespace Quillon::Utils
