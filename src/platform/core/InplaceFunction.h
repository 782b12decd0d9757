#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

// A callable kept inside the object, never on the heap: for callbacks made many times a second
// (a banknote landing). A callable larger than the capacity does not compile; pass a pointer to
// a struct then. Copying copies the callable; a moved-from or empty one is false and must not
// be called.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "the callable captures too much for this InplaceFunction");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned");
        ::new (static_cast<void*>(&m_Storage)) D(std::forward<F>(f));
        m_Ops = &kOps<D>;
    }

    InplaceFunction(const InplaceFunction& other) : m_Ops(other.m_Ops) {
        if (m_Ops) m_Ops->copy(&m_Storage, &other.m_Storage);
    }
    InplaceFunction(InplaceFunction&& other) noexcept : m_Ops(std::exchange(other.m_Ops, nullptr)) {
        if (m_Ops) m_Ops->move(&m_Storage, &other.m_Storage);
    }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            InplaceFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Ops = std::exchange(other.m_Ops, nullptr);
            if (m_Ops) m_Ops->move(&m_Storage, &other.m_Storage);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return m_Ops != nullptr; }
    R operator()(Args... args) const {
        return m_Ops->invoke(const_cast<void*>(static_cast<const void*>(&m_Storage)), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // destroys what was moved from
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* f, Args&&... args) -> R { return (*static_cast<D*>(f))(std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* f) { static_cast<D*>(f)->~D(); },
    };

    void Reset() {
        if (m_Ops) m_Ops->destroy(&m_Storage);
        m_Ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_Storage[Capacity];
    const Ops* m_Ops = nullptr;
};

}  // namespace Engine
