#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/physics/ContactPoint.h"

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// A solid contact as one of the two colliders sees it. Safe to keep: the references read null
// once their targets are destroyed. Exit notifications carry no contact points.
struct Collision {
    Ref<Collider> collider;        // the other collider
    Ref<Rigidbody> rigidbody;      // the body the other collider belongs to; null when static
    Ref<Collider> thisCollider;    // the receiver's own collider
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0}; // other's velocity minus this one's, at the start of the step
    // Total impulse the solver applied on this side in the step. Zero at an enter: contacts are
    // measured at the step's final poses, and the solver meets a new one in the next step.
    glm::vec3 impulse{0};

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // The other collider's object and transform; null once it is destroyed.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace Engine
