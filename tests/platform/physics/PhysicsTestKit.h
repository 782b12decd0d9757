/*
 * Gives physics tests short ways to place boxes and balls, make them bodies, move them and log
 * what they touch. Box and Ball create an object with a collider only; AddBody turns it into a
 * body, and Record attaches a Recorder that writes to a log owned by the test. Several recorders
 * can share one log, which then shows the order of notifications across objects.
 */
#pragma once
// Shared pieces of the physics tests: object builders and a component that records contacts.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace PhysicsTestKit {

using namespace Engine;

constexpr double kStep = 0.02;  // one frame = exactly one physics step

// Records every contact notification (and, if asked, FixedUpdate) as "label:Kind(other)".
class Recorder : public Component {
public:
    // Not owned. When null, nothing is written but the counters still run.
    std::vector<std::string>* log = nullptr;
    std::string label = "r";
    bool logFixedUpdate = false;
    // Triggers and collisions share these counters, so an object that receives both kinds gets
    // their sum.
    int enters = 0, stays = 0, exits = 0;
    // Updated on enter and stay but not on exit, so after a separation it still holds the last
    // contact while touching.
    Collision lastCollision;

    void Say(const std::string& what) {
        if (log) log->push_back(label + ":" + what);
    }
    void FixedUpdate() override {
        if (logFixedUpdate) Say("FixedUpdate");
    }
    void OnTriggerEnter(Collider& other) override { ++enters; Say("TriggerEnter(" + other.name() + ")"); }
    void OnTriggerStay(Collider& other) override { ++stays; Say("TriggerStay(" + other.name() + ")"); }
    void OnTriggerExit(Collider& other) override { ++exits; Say("TriggerExit(" + other.name() + ")"); }
    void OnCollisionEnter(const Collision& c) override { ++enters; lastCollision = c; Say("CollisionEnter(" + Other(c) + ")"); }
    void OnCollisionStay(const Collision& c) override { ++stays; lastCollision = c; Say("CollisionStay(" + Other(c) + ")"); }
    void OnCollisionExit(const Collision& c) override { ++exits; Say("CollisionExit(" + Other(c) + ")"); }

private:
    // Writes "?" for a collision without a game object, which keeps the log line intact and avoids
    // following a null pointer.
    static std::string Other(const Collision& c) { return c.gameObject() ? c.gameObject()->Name() : "?"; }
};

// Moves its kinematic or dynamic body by MovePosition at a constant velocity, every physics step.
class Mover : public Component {
public:
    glm::vec3 velocity{0};
    void FixedUpdate() override {
        // Needs a Rigidbody on the same object, because the pointer is used without a check.
        auto* rb = GetComponent<Rigidbody>();
        // The target is one step ahead of the current position: at 2 m/s and a 0.02 s step it lies
        // 0.04 m further on.
        rb->MovePosition(rb->Position() + velocity * scene().GetTime().DeltaTime());
    }
};

// `size` is the full edge length, so a box of height 1 centred at y = -0.5 has its top at y = 0.
// The object is placed before the collider is added, so the collider starts out at its final
// position.
inline GameObject& Box(Scene& scene, const std::string& name, const glm::vec3& position, const glm::vec3& size,
                       bool trigger = false) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return go;
}

inline GameObject& Ball(Scene& scene, const std::string& name, const glm::vec3& position, float radius,
                        bool trigger = false) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return go;
}

// Call this once per object, since each call adds another Rigidbody component.
inline Rigidbody& AddBody(GameObject& go, bool kinematic, bool gravity = true) {
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
}

inline Recorder& Record(GameObject& go, std::vector<std::string>& log, const std::string& label) {
    auto& r = go.AddComponent<Recorder>();
    // Only the address is kept, so the log must outlive the recorder, including any notifications
    // sent while the scene is torn down.
    r.log = &log;
    r.label = label;
    return r;
}

}  // namespace PhysicsTestKit
