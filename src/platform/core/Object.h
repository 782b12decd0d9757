#pragma once
#include <memory>

namespace Engine {

// Base of everything a Ref<T> can point at (game objects and components). The handle outlives the
// object; it is cleared when the object is destroyed, which is how references read null afterwards.
class Object {
public:
    struct Handle {
        Object* object = nullptr;
    };

    Object() : m_Handle(std::make_shared<Handle>(Handle{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_Handle->object = nullptr; }

    const std::shared_ptr<Handle>& GetHandle() const { return m_Handle; }

protected:
    // Called when destruction begins, so that references read null from the destruction callbacks on.
    void ReleaseHandle() { m_Handle->object = nullptr; }

private:
    std::shared_ptr<Handle> m_Handle;
};

}  // namespace Engine
