#pragma once

namespace Engine {

// Whether a ray cast, sphere cast or overlap test reports trigger colliders.
enum class QueryTriggerInteraction {
    Ignore,   // solid colliders only (the default of every query)
    Collide,  // triggers too
};

}  // namespace Engine
