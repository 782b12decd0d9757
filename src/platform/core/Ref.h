/*
 * Pairs a raw pointer with the shared handle of the object behind it. Destroying the object clears
 * the handle, so reads go through Get, which tests the handle before giving out the pointer.
 */
#pragma once
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace Engine {

// A weak, checked reference to a game object, a component or an interface a component implements.
// Reads null once its target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        // Going through Get turns a dead reference into an empty one instead of copying a stale
        // pointer.
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        m_Target = target;
        m_Handle.reset();
        if (!target) return;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = static_cast<const Object*>(target);
        } else {
            // An interface does not derive from Object, so the object is looked up at run time; T
            // must be polymorphic.
            object = dynamic_cast<const Object*>(target);
        }
        if (object) m_Handle = object->GetHandle();
        else m_Target = nullptr;
    }

    T* Get() const { return (m_Handle && m_Handle->object) ? m_Target : nullptr; }
    T* operator->() const { return Get(); }
    // The caller must check first: a null reference has nothing to dereference.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* m_Target = nullptr;
    std::shared_ptr<Object::Handle> m_Handle;
};

}  // namespace Engine
