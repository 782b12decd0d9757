/*
 * Builds the pieces that the samples share: solid blocks, walking characters, a camera with its
 * light, and simple UI elements. The functions keep no state; each adds objects to the scene it is
 * given and returns a reference or pointers to them, which the caller goes on to configure. The UI
 * ones build on each other: Canvas sets the units, Rect places a box in them, Image adds a picture
 * to such a box and Label fills its parent with text.
 */
#include "app/samples/SampleKit.h"

#include "characters/ForceBasedCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::App::Samples {

Engine::GameObject& SampleKit::Block(Engine::Scene& scene, const std::string& name, const glm::vec3& center,
                                     const glm::vec3& size, bool walkable, const glm::vec4& color) {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(center);
    // A block is either ground to walk on or something to walk round, never both. In both cases
    // the navigation box, the collider and the drawn shape get the same size, so that what is
    // seen, hit and planned for agree.
    if (walkable) go.AddComponent<Engine::NavWalkableBox>().size = size;
    else go.AddComponent<Engine::NavObstacleBox>().size = size;
    go.AddComponent<Engine::BoxCollider>().SetSize(size);
    auto& shape = go.AddComponent<Engine::ShapeRenderer>();
    shape.shape = Engine::ShapeType::RoundedBox;
    shape.size = size;
    shape.cornerRadius = 0.05f;
    shape.color = color;
    return go;
}

SampleCharacter SampleKit::Character(Engine::Scene& scene, const std::string& name, const glm::vec3& at, float speed,
                                     const glm::vec4& color) {
    SampleCharacter c;
    c.visible = &scene.CreateGameObject(name);
    c.visible->transform().SetPosition(at);
    auto& look = c.visible->AddComponent<Engine::ShapeRenderer>();
    look.shape = Engine::ShapeType::Capsule;
    look.size = {0.6f, 1.6f, 0.6f};
    // Half the height of 1.6, which puts the feet at the object's origin; the collider below uses
    // the same numbers. A character placed at y = 0 thus stands on a floor whose top is at 0.
    look.center = {0, 0.8f, 0};
    look.color = color;
    c.bodyObject = &scene.CreateGameObject("Body", &c.visible->transform());
    auto& capsule = c.bodyObject->AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.6f);
    capsule.SetCenter({0, 0.8f, 0});
    auto& rb = c.bodyObject->AddComponent<Engine::Rigidbody>();
    // Keeps contacts from tipping the capsule over.
    rb.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    c.animator = &c.visible->AddComponent<Engine::Animator>();
    c.body = &c.visible->AddComponent<Quillon::ForceBasedCharacterController>();
    c.body->rb = &rb;
    c.body->speed = speed;
    // The planner gets an object of its own beside the character, not below it, so it is not
    // carried along when the character moves. Both start at the same point.
    auto& planner = scene.CreateGameObject(name + "-Planner");
    planner.transform().SetPosition(at);
    c.planner = &planner.AddComponent<Engine::NavMeshAgent>();
    // The agent only plans: it must not move or turn its object itself, as the walking is left to
    // the force-based body.
    c.planner->SetUpdatePosition(false);
    c.planner->SetUpdateRotation(false);
    c.planner->SetObstacleAvoidance(false);
    return c;
}

Engine::GameObject& SampleKit::MainCamera(Engine::Scene& scene, const glm::vec3& position, const glm::vec3& target) {
    auto& go = scene.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    // The target must differ from the position, as a zero vector gives no direction to look in.
    go.transform().SetPositionAndRotation(position, Engine::Math::LookRotation(target - position));
    go.AddComponent<Engine::Camera>();
    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetRotation(Engine::Math::Euler(50, -30, 0));
    sun.AddComponent<Engine::Light>();
    return go;
}

Engine::Canvas& SampleKit::Canvas(Engine::Scene& scene, const std::string& name) {
    auto& go = scene.CreateGameObject(name);
    go.AddComponent<Engine::RectTransform>();
    auto& canvas = go.AddComponent<Engine::Canvas>();
    canvas.SetScaleMode(Engine::CanvasScaleMode::ScaleWithScreenSize);
    // Positions and sizes passed to Rect and Image are in these units, whatever the size of the
    // window.
    canvas.SetReferenceResolution({1280, 720});
    return canvas;
}

Engine::RectTransform& SampleKit::Rect(Engine::Scene& scene, const std::string& name, Engine::Component& parent,
                                       glm::vec2 min, glm::vec2 size) {
    auto& go = scene.CreateGameObject(name, &parent.transform());
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // With anchors and pivot all at the lower left, min is the box's lower left corner and size
    // its plain extent: {40, 60} with {580, 600} covers x 40 to 620 and y 60 to 660 of the parent.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(min);
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Image& SampleKit::Image(Engine::Scene& scene, const std::string& name, Engine::Component& parent, glm::vec2 min,
                                glm::vec2 size, const glm::vec4& color, const std::string& sprite) {
    auto& image = Rect(scene, name, parent, min, size).gameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    image.SetSprite(sprite);
    return image;
}

Engine::Text& SampleKit::Label(Engine::Scene& scene, Engine::Component& parent, const std::string& text, float fontSize) {
    auto& go = scene.CreateGameObject("Label", &parent.transform());
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // Anchored to all four corners with no extra size, the label takes the size of its parent and
    // follows it when that changes.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& label = go.AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    return label;
}

}  // namespace Lodgecraft::App::Samples
