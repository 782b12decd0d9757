#pragma once
#include <functional>
#include <string>

#include <glm/vec2.hpp>

namespace Engine {
class CameraSystem;
class EventSystem;
class Input;
class NavMeshSystem;
class PhysicsWorld;
class Scene;
class ScriptedInputSource;
}  // namespace Engine

namespace Lodgecraft::App::Samples {

// What a sample is built on: the scene with its input (scripted), interface events, physics,
// navigation and cameras. The runner (headless, or a window that adds its renderer) owns it all.
struct SampleStage {
    Engine::Scene& scene;
    Engine::ScriptedInputSource& script;
    Engine::Input& input;
    Engine::EventSystem& events;
    Engine::PhysicsWorld& physics;
    Engine::NavMeshSystem& nav;

    // Adds the stage's systems to a fresh scene, the same for every runner; input reports a
    // screen of `screenSize`.
    static SampleStage Open(Engine::Scene& scene, glm::vec2 screenSize);
};

// A sample's check of its own run, given the seconds of game time run: empty when the sample did
// what it shows by then, else what went wrong.
using SampleCheck = std::function<std::string(float seconds)>;

}  // namespace Lodgecraft::App::Samples
