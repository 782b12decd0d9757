#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast or sphere cast hit.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
    glm::vec3 point{0};        // on the collider's surface
    glm::vec3 normal{0};       // of that surface, unit
    float distance = 0;        // how far the ray (or the sphere's centre) travelled

    // The body's transform when the collider belongs to one, else the collider's; null when gone.
    Transform* transform() const;
};

}  // namespace Engine
