#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {
class Animator;
class Canvas;
class Component;
class GameObject;
class Image;
class NavMeshAgent;
class RectTransform;
class Scene;
class Text;
}  // namespace Engine
namespace Quillon {
class ForceBasedCharacterController;
}

namespace Lodgecraft::App::Samples {

// A walking character as the samples make it: a visible object (capsule shape, animator, body
// controller) with its physics body (dynamic capsule) and a navigation agent on an object of its
// own that only plans paths.
struct SampleCharacter {
    Engine::GameObject* visible = nullptr;
    Engine::GameObject* bodyObject = nullptr;
    Quillon::ForceBasedCharacterController* body = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::NavMeshAgent* planner = nullptr;
};

// Building blocks of the sample scenes. Call them inside a build scope.
class SampleKit {
public:
    SampleKit() = delete;

    // A box seen by physics, navigation (walkable on top, or an obstacle) and the renderer.
    static Engine::GameObject& Block(Engine::Scene& scene, const std::string& name, const glm::vec3& center,
                                     const glm::vec3& size, bool walkable, const glm::vec4& color);
    static SampleCharacter Character(Engine::Scene& scene, const std::string& name, const glm::vec3& at,
                                     float speed, const glm::vec4& color);
    // A camera tagged "MainCamera" at `position` looking at `target`, and a sun.
    static Engine::GameObject& MainCamera(Engine::Scene& scene, const glm::vec3& position, const glm::vec3& target);

    // A screen-space canvas scaled from a 1280 × 720 reference.
    static Engine::Canvas& Canvas(Engine::Scene& scene, const std::string& name);
    // An element anchored and pivoted at its parent's lower-left corner.
    static Engine::RectTransform& Rect(Engine::Scene& scene, const std::string& name, Engine::Component& parent,
                                       glm::vec2 min, glm::vec2 size);
    static Engine::Image& Image(Engine::Scene& scene, const std::string& name, Engine::Component& parent, glm::vec2 min,
                                glm::vec2 size, const glm::vec4& color, const std::string& sprite = "");
    // A label filling its parent.
    static Engine::Text& Label(Engine::Scene& scene, Engine::Component& parent, const std::string& text, float fontSize);
};

}  // namespace Lodgecraft::App::Samples
