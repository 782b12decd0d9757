// How long a following line listens to its capability value: exactly while it exists, on the value it
// subscribed to, whatever happens to its field or its leader in the meantime. Run under the
// sanitizer build too: a listener that outlives its line reads freed memory there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/FollowingLineController.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"
#include "support/characters/TrackingGroup.h"

namespace {

using Line = Lodgecraft::BasicFollowingLine<LcTest::TrackingGroup>;

struct LeaderScene {
    Engine::MemoryStore store;
    std::shared_ptr<Quillon::PPrefInt> capability = std::make_shared<Quillon::PPrefInt>(store, "LeaderCapability", 2);
    std::shared_ptr<Quillon::PPrefInt> other = std::make_shared<Quillon::PPrefInt>(store, "OtherCapability", 1);
    Engine::Scene scene;
    Engine::GameObject* leader = nullptr;
    Line* line = nullptr;

    LeaderScene() {
        auto build = scene.Build();
        leader = &scene.CreateGameObject("Leader");
        line = &leader->AddComponent<Line>();
        line->capability = capability;
    }
};

enum class FieldChange { Cleared, SetToAnotherValue };

class LineWhoseFieldChanged : public ::testing::TestWithParam<FieldChange> {};

TEST_P(LineWhoseFieldChanged, ADestroyedLineStopsListeningToTheValueItSubscribedToAndOnlyToThatOne) {
    LeaderScene s;
    ASSERT_EQ(s.line->FollowingPoints().size(), 2u);
    // Someone else listens to the other value; its subscription token is the same number as the line's.
    int otherHeard = 0;
    s.other->ValueChanged.Subscribe([&](Quillon::PPrefInt::ValueChangedData) { ++otherHeard; });

    // The owner of the field lets go of the value first (or hands the line another one) ...
    if (GetParam() == FieldChange::Cleared) s.line->capability.reset();
    else s.line->capability = s.other;
    // ... then the leader goes.
    s.scene.DestroyImmediate(s.leader);
    const std::size_t objects = s.scene.ObjectCount();

    // A change of the first value reaches no line, and makes no points.
    s.capability->Set(5);
    EXPECT_EQ(s.scene.ObjectCount(), objects);
    // The other value's listener was not removed in the line's place.
    s.other->Set(3);
    EXPECT_EQ(otherHeard, 1);
}

INSTANTIATE_TEST_SUITE_P(FollowingLine, LineWhoseFieldChanged,
                         ::testing::Values(FieldChange::Cleared, FieldChange::SetToAnotherValue),
                         [](const ::testing::TestParamInfo<FieldChange>& info) {
                             return std::string(info.param == FieldChange::Cleared ? "Cleared" : "SetToAnotherValue");
                         });

TEST(FollowingLine, ALeaderDestroyedByAnEarlierListenerOfTheSameChangeIsNotGrownAfterwards) {
    // A change that tears the leader down (a save reset ending the level) is still being announced
    // when the line's turn comes.
    Engine::MemoryStore store;
    auto capability = std::make_shared<Quillon::PPrefInt>(store, "LeaderCapability", 2);
    Engine::Scene scene;
    Engine::GameObject* leader = nullptr;
    capability->ValueChanged.Subscribe([&](Quillon::PPrefInt::ValueChangedData) {
        if (leader) scene.DestroyImmediate(leader);
        leader = nullptr;
    });
    {
        auto build = scene.Build();
        leader = &scene.CreateGameObject("Leader");
        leader->AddComponent<Line>().capability = capability;
    }
    const std::size_t objects = scene.ObjectCount();

    capability->Set(4);
    EXPECT_EQ(leader, nullptr);
    // The leader's object is gone and no point was made for the line that went with it.
    EXPECT_EQ(scene.ObjectCount(), objects - 1);
    EXPECT_EQ(scene.FindObjectOfType<Line>(true), nullptr);
    capability->Set(6);
    EXPECT_EQ(scene.ObjectCount(), objects - 1);
}

TEST(FollowingLine, ATeardownInWhichTheValuesOwnerGoesFirstLeavesNoListenerBehind) {
    // The scene's value outlives the scene that used it: each line's listener must be gone with it,
    // whichever of the leader and the lines' values went first.
    Engine::MemoryStore store;
    auto capability = std::make_shared<Quillon::PPrefInt>(store, "LeaderCapability", 1);
    {
        Engine::Scene scene;
        Line* first = nullptr;
        {
            auto build = scene.Build();
            for (int i = 0; i < 3; ++i) {
                auto& line = scene.CreateGameObject("Leader" + std::to_string(i)).AddComponent<Line>();
                line.capability = capability;
                if (!first) first = &line;
            }
        }
        ASSERT_EQ(capability->ValueChanged.Count(), 3u);
        // The first leader (torn down last) has its field let go before the scene goes.
        first->capability.reset();
    }
    EXPECT_EQ(capability->ValueChanged.Count(), 0u);
    capability->Set(3);  // reaches nothing that was freed
    EXPECT_EQ(capability->Get(), 3);
}

}  // namespace
