#pragma once
// A headless test level for characters: a 20 x 20 m floor with its top at y = 0, split along
// z = 0 by a wall from x = -10 to x = 6 (a 4 m gap at +x), with the scene's input (scripted),
// interface events, physics, navigation and cameras. Both the navigation mesh and the physics
// world see the floor and the walls.
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/vec3.hpp>

#include "platform/camera/CameraSystem.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/EventSystem.h"

namespace LcTest {

struct CharacterTestLevel {
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kWallMinX = -10.0f;
    static constexpr float kWallMaxX = 6.0f;
    static constexpr float kWallHalfThickness = 0.2f;

    Engine::Scene scene;
    Engine::ScriptedInputSource* script = nullptr;
    Engine::Input* input = nullptr;
    Engine::EventSystem* events = nullptr;
    Engine::PhysicsWorld* physics = nullptr;
    Engine::NavMeshSystem* nav = nullptr;

    // `bake` false leaves the navigation mesh to the test (after adding more geometry).
    explicit CharacterTestLevel(bool bake = true) {
        auto source = std::make_unique<Engine::ScriptedInputSource>();
        script = source.get();
        script->SetScreenSize({1280, 720});
        input = &scene.AddSystem<Engine::Input>(std::move(source));
        events = &scene.AddSystem<Engine::EventSystem>(*input);
        physics = &scene.AddSystem<Engine::PhysicsWorld>();
        nav = &scene.AddSystem<Engine::NavMeshSystem>();
        Engine::CameraSystem::Of(scene);
        AddBlock("Floor", {0, -0.25f, 0}, {20, 0.5f, 20}, true);
        AddBlock("Wall", {(kWallMinX + kWallMaxX) * 0.5f, 1.5f, 0}, {kWallMaxX - kWallMinX, 3.0f, kWallHalfThickness * 2}, false);
        if (bake) Bake();
    }

    // A solid box, walkable on top (a floor) or an obstacle (a wall), seen by physics and navigation.
    Engine::GameObject& AddBlock(const std::string& name, const glm::vec3& center, const glm::vec3& size, bool walkable) {
        auto& go = scene.CreateGameObject(name);
        go.transform().SetPosition(center);
        if (walkable) go.AddComponent<Engine::NavWalkableBox>().size = size;
        else go.AddComponent<Engine::NavObstacleBox>().size = size;
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        return go;
    }

    void Bake() {
        const Engine::NavMeshBakeResult baked = nav->Bake(scene);
        if (!baked.Succeeded()) throw std::runtime_error("bake failed: " + baked.error);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    // Steps until `done` holds (checked after each frame); the frames run, or -1.
    int StepUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& eachFrame = {}) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            scene.Step(kFrame);
            if (eachFrame) eachFrame();
            if (done()) return frame;
        }
        return -1;
    }

    static bool InsideWall(const glm::vec3& p, float margin) {
        return p.x > kWallMinX - margin && p.x < kWallMaxX + margin && std::abs(p.z) < kWallHalfThickness + margin;
    }
    static float Horizontal(const glm::vec3& a, const glm::vec3& b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }
};

}  // namespace LcTest
