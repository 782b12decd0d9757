#pragma once
#include <type_traits>

#include "platform/core/GameObject.h"

namespace Engine {

// The object's first live component of exactly this final class. Cheaper than GetComponent's
// dynamic_cast on the hot paths of the canvas (layout walks, hit tests, the search for canvases):
// an integer compare of the class's TypeId.
template <class T>
T* ExactComponent(const GameObject& object) {
    static_assert(std::is_final_v<T>, "only a final class can be matched exactly");
    const std::uint32_t id = TypeIdOf<T>();
    for (const auto& c : object.Components()) {
        const Component& component = *c;
        if (component.TypeId() == id && !component.IsDestroying()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace Engine
