#pragma once
#include <functional>
#include <utility>

#include "utils/QueryVariable.h"

namespace Quillon::Utils {

// Assembles a QueryVariable call by call:
//   auto q = QueryVariableBuilder<int>().AddConditional(5, isA).AddConditional(7, isB).Fallback(0).QueryVariable();
template <class T>
class QueryVariableBuilder {
public:
    using Variable = typename ConditionalVariable<T>::Variable;

    // A candidate reading `value` while `condition` holds (it has no fallback source of its own).
    QueryVariableBuilder& AddConditional(T value, std::function<bool()> condition) {
        queryVariable.Variables().emplace_back(Variable(std::move(value)), Variable{}, std::move(condition));
        return *this;
    }
    QueryVariableBuilder& Fallback(T value) {
        queryVariable.SetFallbackVariable(Variable(std::move(value)));
        return *this;
    }
    QueryVariableBuilder& StaticCache(bool staticCache) {
        queryVariable.StaticCache = staticCache;
        return *this;
    }
    // A copy of what has been built so far.
    Utils::QueryVariable<T> QueryVariable() const { return queryVariable; }

private:
    Utils::QueryVariable<T> queryVariable;
};

}  // namespace Quillon::Utils
