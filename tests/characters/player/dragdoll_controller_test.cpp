/*
 * Checks how a two-bone ragdoll is switched on and off and how a push spreads over its bones. A
 * fixture builds a character with one near and one far body, and the tests change the controller
 * and then read the bodies directly. The expected speeds depend on how far each bone is placed
 * from the push.
 */
#include <gtest/gtest.h>

#include "characters/DragdollController.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using Quillon::DragdollController;

namespace {

struct RagdollScene {
    Engine::Scene scene;
    DragdollController* ragdoll = nullptr;
    Engine::Rigidbody* near = nullptr;  // 0.5 from the push
    Engine::Rigidbody* far = nullptr;   // 3 from it

    // Gravity is zero so that a push is the one thing that gives the bones speed. The build guard
    // lives until the constructor returns, so the container, root body and enabled flag are set
    // before it ends.
    explicit RagdollScene(bool enabled) {
        scene.AddSystem<Engine::PhysicsWorld>().SetGravity(glm::vec3(0));
        auto build = scene.Build();
        auto& character = scene.CreateGameObject("Character");
        auto& container = scene.CreateGameObject("Ragdoll", &character.transform());
        near = &Bone(container, "Hips", {0.5f, 1, 0});
        far = &Bone(container, "Head", {3, 1, 0});
        ragdoll = &character.AddComponent<DragdollController>();
        ragdoll->dragdollContainer = &container;
        ragdoll->RootRb = near;
        ragdoll->SetEnabled(enabled);
    }
    Engine::Rigidbody& Bone(Engine::GameObject& parent, const char* name, glm::vec3 at) {
        auto& go = scene.CreateGameObject(name, &parent.transform());
        go.transform().SetPosition(at);
        go.AddComponent<Engine::SphereCollider>();
        return go.AddComponent<Engine::Rigidbody>();
    }
};

}  // namespace

TEST(DragdollController, ADisabledRagdollIsKinematicWithItsCollidersOffFromTheStart) {
    RagdollScene s(false);
    ASSERT_EQ(s.ragdoll->Rigidbodies().size(), 2u);
    for (auto* body : {s.near, s.far}) {
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FALSE(body->GetComponent<Engine::SphereCollider>()->Enabled());
    }
    // Enabling must undo both changes on each body, with no step in between.
    s.ragdoll->SetEnabled(true);
    for (auto* body : {s.near, s.far}) {
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->GetComponent<Engine::SphereCollider>()->Enabled());
    }
}

TEST(DragdollController, APushFallsOffWithDistance) {
    RagdollScene s(true);
    s.ragdoll->AddForce({0, 0, 10}, {0, 1, 0}, 1.0f, Engine::ForceMode::VelocityChange);
    s.scene.Step(0.02);
    EXPECT_NEAR(s.near->Velocity().z, 5.0f, 0.05f);  // k = 1 − 0.5 ÷ 1
    EXPECT_NEAR(s.far->Velocity().z, 0.0f, 1e-4f);   // beyond the falloff
}
