#pragma once

namespace Engine {

// How Rigidbody::AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // newtons, applied over the physics step, divided by the mass
    Acceleration,    // metres per second squared over the step, whatever the mass
    Impulse,         // newton seconds at once, divided by the mass
    VelocityChange,  // metres per second at once, whatever the mass
};

}  // namespace Engine
