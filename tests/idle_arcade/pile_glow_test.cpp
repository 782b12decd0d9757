/*
 * Follows a pile's glow as money comes, goes and comes back, with the disc and the sparkles
 * expected to agree with its level at both ends of the fade. The pile and the glow are built in
 * one scope, and the pile is then changed directly while stepped frames let the glow catch up. The
 * glow listens to the pile, so it is finally destroyed first to show that the pile can still
 * change without it.
 */
#include <gtest/gtest.h>

#include "idle_arcade/PileGlow.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"

using namespace Engine;
using IdleArcade::PileGlow;
using IdleArcade::StuffBundleController;

TEST(PileGlow, GlowsWhileThePileHoldsMoneyAndFadesWhenItIsCollected) {
    MemoryStore store;
    Scene scene;
    scene.AddSystem<StoreCommitSystem>(store);
    StuffBundleController* pile = nullptr;
    PileGlow* glow = nullptr;
    {
        auto build = scene.Build();
        GameObject& go = scene.CreateGameObject("RoomPile");
        pile = &go.AddComponent<StuffBundleController>();
        pile->stuffStackTemplate = Prefab("Stack", [](Scene& s) -> GameObject& {
            GameObject& item = s.CreateGameObject("Stack");
            auto& stuff = item.AddComponent<IdleArcade::StuffController>();
            GameObject& visual = s.CreateGameObject("Visual", &item.transform());
            visual.AddComponent<ShapeRenderer>();
            stuff.visual = &visual;
            return item;
        });
        GameObject& grid = scene.CreateGameObject("Grid", &go.transform());
        StuffBundleController::SubBundle sub;
        sub.bundleDirectionObject = &grid.transform();
        pile->subBundleList.push_back(std::move(sub));
        glow = &PileGlow::Build(scene, go.transform());
    }
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(1.0 / 60.0);
    };
    step(5);
    EXPECT_EQ(glow->Level(), 0);
    EXPECT_FALSE(glow->disc->visible);
    EXPECT_FALSE(glow->sparkles->IsEmitting());

    pile->SetStuffStackImmediately(150);
    step(10);
    EXPECT_GT(glow->Level(), 0);
    // The fade lasts longer than 10 frames but must be over by 40. The exact comparisons with 0
    // and 1 mean the level has to land on its ends, not just come near them.
    EXPECT_LT(glow->Level(), 1);  // fading in, not switched on
    step(30);
    EXPECT_EQ(glow->Level(), 1);
    EXPECT_TRUE(glow->disc->visible);
    EXPECT_GT(glow->disc->color.a, 0.3f);
    EXPECT_TRUE(glow->sparkles->IsEmitting());

    pile->RemoveAll();
    step(40);
    EXPECT_EQ(glow->Level(), 0);
    EXPECT_FALSE(glow->disc->visible);
    EXPECT_FALSE(glow->sparkles->IsEmitting());

    // Faded out, it waits without frame work; money coming back wakes it as often as it comes.
    step(120);
    pile->SetStuffStackImmediately(60);
    step(40);
    EXPECT_EQ(glow->Level(), 1);
    EXPECT_TRUE(glow->sparkles->IsEmitting());

    // A glow destroyed before its pile leaves nothing behind on the pile's notification.
    scene.DestroyImmediate(&glow->gameObject());
    // Both changes would reach the destroyed glow if its handler were still attached to the pile.
    pile->RemoveAll();
    pile->SetStuffStackImmediately(30);
    step(2);
    EXPECT_EQ(pile->TotalValue(), 30);
}
