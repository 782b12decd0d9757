#pragma once

namespace Engine {
class Collider;
}

namespace IdleArcade {

// Something a character collects by touching it; `other` is the collider of the one who touched.
class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual void Collect(Engine::Collider& other) = 0;
};

}  // namespace IdleArcade
