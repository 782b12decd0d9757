#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/CounterBump.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/store/MemoryStore.h"

using namespace Engine;

// The money counter swells when the money changes and settles back to its size; a run of changes
// keeps it pulsing, never stuck swollen.
TEST(CounterBump, AChangeSwellsTheCounterWhichSettlesBackAndARunKeepsPulsing) {
    MemoryStore store;
    Scene scene{5};
    auto money = std::make_shared<Quillon::PPrefInt>(store, "Money", 0);
    IdleArcade::CounterBump* made = nullptr;
    {
        auto build = scene.Build();  // fields first, then Awake
        GameObject& counter = scene.CreateGameObject("Counter");
        made = &counter.AddComponent<IdleArcade::CounterBump>();
        made->value = money;
        made->target = &counter.transform();
    }
    IdleArcade::CounterBump& bump = *made;
    GameObject& go = bump.gameObject();
    constexpr float kFrame = 1.0f / 60;
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(go.transform().LocalScale().x, 1.0f) << "no change, no bump";

    money->Set(10);
    float highest = 1;
    for (int i = 0; i < 30; ++i) {
        scene.Step(kFrame);
        highest = std::max(highest, go.transform().LocalScale().x);
    }
    EXPECT_NEAR(highest, 1.0f + bump.amount, 0.02f);
    EXPECT_FLOAT_EQ(go.transform().LocalScale().x, 1.0f) << "did not settle back";

    // A note landing every frame for half a second.
    int settledFrames = 0;
    for (int i = 0; i < 30; ++i) {
        money->Set(money->Get() + 1);
        scene.Step(kFrame);
        if (go.transform().LocalScale().x <= 1.0f) ++settledFrames;
    }
    EXPECT_LT(settledFrames, 5) << "the run did not keep the counter moving";
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);
    EXPECT_FLOAT_EQ(go.transform().LocalScale().x, 1.0f);
}
