/*
 * Fits out a scene with the systems a sample needs and returns references to them, so the scene
 * must outlive the stage. EventSystem is built on Input, which is why Input is added first.
 */
#include "app/samples/SampleStage.h"

#include <memory>
#include <utility>

#include "platform/camera/CameraSystem.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/EventSystem.h"

namespace Lodgecraft::App::Samples {

SampleStage SampleStage::Open(Engine::Scene& scene, glm::vec2 screenSize) {
    auto source = std::make_unique<Engine::ScriptedInputSource>();
    // Taken before the source moves into Input: moving a unique_ptr leaves the object where it is,
    // so this reference still reaches it afterwards.
    Engine::ScriptedInputSource& script = *source;
    script.SetScreenSize(screenSize);
    Engine::Input& input = scene.AddSystem<Engine::Input>(std::move(source));
    Engine::EventSystem& events = scene.AddSystem<Engine::EventSystem>(input);
    Engine::PhysicsWorld& physics = scene.AddSystem<Engine::PhysicsWorld>();
    Engine::NavMeshSystem& nav = scene.AddSystem<Engine::NavMeshSystem>();
    Engine::CameraSystem::Of(scene);
    return SampleStage{scene, script, input, events, physics, nav};
}

}  // namespace Lodgecraft::App::Samples
