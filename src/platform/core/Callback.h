#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature>
class Callback;

// A settable callback that may be replaced or cleared by the closure it is running: the call holds
// its own reference, so the running closure (and what it captured) lives until it returns, and the
// replacement is what runs next time. Assign it like a std::function.
template <class R, class... Args>
class Callback<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_constructible_v<Function, F&&>>>
    Callback(F&& f) {
        Set(Function(std::forward<F>(f)));
    }

    Callback& operator=(std::nullptr_t) {
        m_Function.reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_constructible_v<Function, F&&>>>
    Callback& operator=(F&& f) {
        Set(Function(std::forward<F>(f)));
        return *this;
    }

    explicit operator bool() const { return m_Function != nullptr; }

    // Calling an empty callback returns a default R (nothing for void).
    R operator()(Args... args) const {
        const std::shared_ptr<const Function> running = m_Function;  // survives a replacement
        if (!running) return R();
        return (*running)(std::forward<Args>(args)...);
    }

    // The function as it stands (empty if none); for copying it elsewhere.
    const Function& Get() const {
        static const Function kEmpty;
        return m_Function ? *m_Function : kEmpty;
    }

private:
    void Set(Function f) {
        if (f) m_Function = std::make_shared<const Function>(std::move(f));
        else m_Function.reset();
    }

    std::shared_ptr<const Function> m_Function;
};

}  // namespace Engine
