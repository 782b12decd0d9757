#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/characters/CharacterTestLevel.h"
#include "characters/MovableNPC.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"

using namespace Lodgecraft;
using LcTest::CharacterTestLevel;
namespace SM = Quillon;

namespace {

// A character with two states whose callbacks write into a log, and public access to the moves.
class Walker final : public MovableNPC {
public:
    SM::StateMachine::ActionBehaviour idleBehaviour;
    SM::StateMachine::ActionBehaviour walkBehaviour;
    SM::StateMachine::State idleState{idleBehaviour};
    SM::StateMachine::State walkState{walkBehaviour};
    std::vector<std::string> log;

    void Walk() { MoveToTarget(); }
    void Follow() { FollowTarget(); }
    float ReachThreshold() const { return reachThreshold; }

    // What a walk that gets no closer does, and how often it was asked.
    StallAction onStall = StallAction::KeepTrying;
    float stallSeconds = 6.0f;
    std::vector<float> stalls;  // the distance left each time

protected:
    StallAction OnMoveStalled(float distanceLeft) override {
        stalls.push_back(distanceLeft);
        return onStall;
    }
    float StallSeconds() const override { return stallSeconds; }

    void DefineStates() override {
        idleBehaviour.SetOnEnable([this] { log.push_back("idle enable"); });
        idleBehaviour.SetOnDisable([this] { log.push_back("idle disable"); });
        walkBehaviour.SetOnEnable([this] {
            log.push_back("walk enable");
            MoveToTarget();
        });
        walkBehaviour.SetOnUpdate([this] { log.push_back("walk update"); });
    }
};

Walker& MakeWalker(Engine::Scene& scene, const std::string& name, glm::vec3 at, Engine::Transform* parent = nullptr) {
    auto build = scene.Build();
    auto& go = scene.CreateGameObject(name, parent);
    go.transform().SetPosition(at);
    go.AddComponent<Engine::NavMeshAgent>();
    go.AddComponent<Engine::Animator>();
    auto& walker = go.AddComponent<Walker>();
    auto& marker = scene.CreateGameObject("Marker", &go.transform());
    walker.target = &marker;
    return walker;
}

float Blend(const Walker& w) { return w.animator()->GetFloat("MovingBlendKey"); }

}  // namespace

TEST(MovableNPC, ANewCharacterPutsItsTargetBesideItUnderTheSameParentWithItsName) {
    CharacterTestLevel level;
    auto& group = level.scene.CreateGameObject("Guests");
    Walker& w = MakeWalker(level.scene, "Guest 7", {0, 0, -5}, &group.transform());
    ASSERT_NE(w.Target(), nullptr);
    EXPECT_EQ(w.Target()->Name(), "Guest 7-Target");
    EXPECT_EQ(w.Target()->transform().Parent(), &group.transform());
    EXPECT_EQ(w.Agent(), w.GetComponent<Engine::NavMeshAgent>());
    EXPECT_NE(w.animator(), nullptr);
    EXPECT_FLOAT_EQ(w.ReachThreshold(), 0.4f);
    EXPECT_LT(glm::length(w.GetPosition() - glm::vec3(0, 0, -5)), 1e-3f);
}

TEST(MovableNPC, DestroyingTheCharacterDestroysItsTarget) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    Engine::Ref<Engine::GameObject> marker(w.Target());
    level.scene.Destroy(&w.gameObject());
    level.Step();
    EXPECT_FALSE(marker);
}

TEST(MovableNPC, AMoveToATargetBehindTheWallWalksAroundItAndNotifiesOnce) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    int reached = 0;
    w.OnReachedTarget.Subscribe([&] { ++reached; });
    w.Target()->transform().SetPosition({0, 0, 5});
    level.Step();
    w.Walk();
    EXPECT_FALSE(w.reachTargetPosition);

    bool crossed = false;
    float topBlend = 0;
    const int frames = level.StepUntil([&] { return w.reachTargetPosition; }, 60 * 20, [&] {
        if (CharacterTestLevel::InsideWall(w.transform().Position(), 0.1f)) crossed = true;
        topBlend = std::max(topBlend, Blend(w));
    });
    ASSERT_GT(frames, 0) << "never arrived; at " << w.transform().Position().x << ", " << w.transform().Position().z;
    EXPECT_FALSE(crossed);
    EXPECT_GT(frames, 60 * 4);  // round the wall's end at 3.5 m/s, not straight through
    EXPECT_EQ(reached, 1);
    EXPECT_LT(CharacterTestLevel::Horizontal(w.transform().Position(), {0, 0, 5}), 0.4f);
    EXPECT_NEAR(topBlend, 3.5f * 0.2f, 0.05f);  // the agent's velocity × runBlendKeyMultiplier
    EXPECT_EQ(Blend(w), 0.0f);

    const glm::vec3 stopped = w.transform().Position();
    level.Step(60);
    EXPECT_EQ(reached, 1);
    EXPECT_LT(glm::length(w.transform().Position() - stopped), 0.05f);
    EXPECT_FALSE(w.IsMoving());
}

TEST(MovableNPC, AMoveThatStartsWithinReachEndsInsideTheCallWhateverTheHeight) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    level.Step();
    w.Target()->transform().SetPosition({0.3f, 2.5f, -5});  // 0.3 away on the floor, far above
    bool handlerRan = false;
    w.OnReachedTarget.Subscribe([&] {
        handlerRan = true;
        EXPECT_FALSE(w.reachTargetPosition);  // set after the handlers
    });
    w.Walk();
    EXPECT_TRUE(handlerRan);
    EXPECT_TRUE(w.reachTargetPosition);
    EXPECT_FALSE(w.IsMoving());
}

TEST(MovableNPC, AReachHandlerThatWalksOnKeepsTheNewMoveRunning) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    level.Step();
    w.Target()->transform().SetPosition({0.2f, 0, -5});
    int arrivals = 0;
    Engine::Event<>::Token token = 0;
    token = w.OnReachedTarget.Subscribe([&] {
        ++arrivals;
        w.OnReachedTarget.Unsubscribe(token);
        w.Target()->transform().SetPosition({4, 0, -5});
        w.Walk();
    });
    w.Walk();
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(w.reachTargetPosition);  // the second move runs
    EXPECT_TRUE(w.IsMoving());
    EXPECT_EQ(level.scene.Routines().CountFor(&w), 1);
    ASSERT_GT(level.StepUntil([&] { return w.reachTargetPosition; }, 60 * 5), 0);
    EXPECT_LT(CharacterTestLevel::Horizontal(w.transform().Position(), {4, 0, -5}), 0.4f);
    EXPECT_EQ(arrivals, 1);
}

TEST(MovableNPC, AFollowerTrailsAMovingTargetAndKeepsItsReachFlag) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {-6, 0, -5});
    Engine::Transform& t = w.Target()->transform();
    t.SetPosition({-6, 0, -5});
    level.Step();
    w.reachTargetPosition = true;
    w.Follow();
    EXPECT_FALSE(w.Agent()->UpdatePosition());

    // The target walks east at 2 m/s for 5 s, then stands.
    float farthest = 0;
    for (int frame = 1; frame <= 60 * 5; ++frame) {
        t.SetPosition({-6 + 2.0f * frame / 60.0f, 0, -5});
        level.Step();
        if (frame > 60) farthest = std::max(farthest, CharacterTestLevel::Horizontal(w.transform().Position(), t.Position()));
    }
    EXPECT_GT(w.transform().Position().x, 0.0f);  // it came along
    EXPECT_LT(farthest, 1.5f);                     // and stayed close behind
    EXPECT_GT(Blend(w), 0.1f);
    level.Step(120);
    EXPECT_LT(CharacterTestLevel::Horizontal(w.transform().Position(), t.Position()), 0.3f);
    EXPECT_EQ(Blend(w), 0.0f);
    EXPECT_TRUE(w.reachTargetPosition);  // a follow leaves it alone
    EXPECT_TRUE(w.IsMoving());           // and never ends by itself
}

TEST(MovableNPC, AFollowOfATargetThatNeverMovesKeepsThePreviousDestination) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {-6, 0, -5});
    w.Target()->transform().SetPosition({4, 0, -5});
    level.Step();
    w.Follow();
    level.Step(60);
    EXPECT_LT(CharacterTestLevel::Horizontal(w.transform().Position(), {-6, 0, -5}), 0.01f);
}

TEST(MovableNPC, MoveToTargetWhileFollowingReplacesTheFollow) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {-6, 0, -5});
    w.Target()->transform().SetPosition({-6, 0, -5});
    level.Step();
    w.Follow();
    level.Step(3);
    w.Target()->transform().SetPosition({-2, 0, -5});
    w.Walk();
    EXPECT_TRUE(w.Agent()->UpdatePosition());
    EXPECT_EQ(level.scene.Routines().CountFor(&w), 1);
    w.Target()->transform().SetPosition({-2, 0, -8});  // moved after the move began: not followed
    ASSERT_GT(level.StepUntil([&] { return w.Agent()->Velocity() == glm::vec3(0) && level.scene.GetTime().GameTime() > 1; }, 60 * 5), 0);
    EXPECT_LT(CharacterTestLevel::Horizontal(w.transform().Position(), {-2, 0, -5}), 0.1f);
    EXPECT_FALSE(w.reachTargetPosition);  // 3 m short of where the target is now
}

TEST(MovableNPC, TheBlendParameterIsTheMovementLengthAboveATenth) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    const struct {
        glm::vec3 move;
        float blend;
    } cases[] = {{{0, 0, 0}, 0}, {{0.06f, 0, 0.08f}, 0}, {{0.1f, 0, 0}, 0}, {{0, 0.11f, 0}, 0.11f}, {{0.3f, 0, 0.4f}, 0.5f}, {{2, 0, 0}, 2}};
    for (const auto& c : cases) {
        w.SetMoveDirection(c.move);
        EXPECT_NEAR(Blend(w), c.blend, 1e-6f) << c.move.x << ", " << c.move.y << ", " << c.move.z;
    }
    w.SetAnimator(nullptr);
    w.SetMoveDirection({1, 0, 0});  // no controller: nothing to set, no failure
}

TEST(MovableNPC, StartingTheCurrentStateAgainRestartsIt) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
    EXPECT_FALSE(w.IsSameState(w.idleState));
    level.Step();  // no state yet: the late step does nothing
    w.StartState(w.idleState);
    EXPECT_TRUE(w.IsSameState(w.idleState));
    w.log.clear();
    w.StartState(w.idleState);
    EXPECT_EQ(w.log, (std::vector<std::string>{"idle disable", "idle enable"}));
    EXPECT_TRUE(w.IsSameState(w.idleState));
    EXPECT_FALSE(w.IsSameState(w.walkState));

    w.Target()->transform().SetPosition({3, 0, -5});
    w.StartState(w.walkState);
    w.log.clear();
    level.Step(3);
    EXPECT_EQ(w.log, (std::vector<std::string>{"walk update", "walk update", "walk update"}));
    EXPECT_TRUE(w.IsMoving());
}

// ---- getting unstuck ----

namespace {

// Characters that keep to their spots across the gap at the wall's end and walk back when pushed
// (like guests pressing towards their places in a group): a wall of people.
struct HeldGap {
    std::vector<Walker*> holders;
    std::vector<glm::vec3> spots;
    void Hold() {
        for (std::size_t i = 0; i < holders.size(); ++i) holders[i]->Agent()->SetDestination(spots[i]);
    }
};

HeldGap HoldTheGap(CharacterTestLevel& level) {
    HeldGap gap;
    // The walkable gap runs from x = 6 plus the bake's radius to the floor's edge less it.
    for (float x = 6.5f; x <= 9.6f; x += 0.7f) {
        gap.spots.push_back({x, 0, 0});
        gap.holders.push_back(&MakeWalker(level.scene, "Holder", {x, 0, 0}));
    }
    return gap;
}

}  // namespace

TEST(MovableNPC, AWalkHeldFastByOtherCharactersPushesThroughThemAndArrives) {
    CharacterTestLevel level;
    HeldGap gap = HoldTheGap(level);
    Walker& w = MakeWalker(level.scene, "Guest", {8, 0, -4});
    level.Step();
    gap.Hold();
    w.Target()->transform().SetPosition({8, 0, 4});
    w.Walk();
    bool pushed = false;
    const int frames = level.StepUntil([&] { return w.reachTargetPosition; }, 60 * 20, [&] {
        gap.Hold();
        pushed = pushed || w.Agent()->PushThrough();
        ASSERT_FALSE(CharacterTestLevel::InsideWall(w.transform().Position(), 0.1f));
    });
    ASSERT_GT(frames, 0) << "held at " << w.transform().Position().x << ", " << w.transform().Position().z;
    EXPECT_TRUE(pushed);
    EXPECT_GT(frames, 60 * 2);  // it first tried to get round them
    EXPECT_TRUE(w.stalls.empty());
    // Free again: it is held off by others like everyone else.
    EXPECT_FALSE(w.Agent()->PushThrough());
}

TEST(MovableNPC, PushingThroughEndsWithTheWalkThatStartedIt) {
    CharacterTestLevel level;
    HeldGap gap = HoldTheGap(level);
    Walker& w = MakeWalker(level.scene, "Guest", {8, 0, -4});
    level.Step();
    w.Target()->transform().SetPosition({8, 0, 4});
    w.Walk();
    // It pushes after 2 s without getting closer; the crowd first lets it edge along the holders.
    ASSERT_GT(level.StepUntil([&] { return w.Agent()->PushThrough(); }, 60 * 10, [&] { gap.Hold(); }), 0);
    // A follow replaces the walk before it is through.
    w.Follow();
    level.Step();
    EXPECT_FALSE(w.Agent()->PushThrough());
}

TEST(MovableNPC, ACharacterOffTheNavigationMeshComesBackOntoItAndWalksOn) {
    // Walking and following alike.
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "follow" : "walk");
        CharacterTestLevel level;
        Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
        level.Step();
        // Put down 3 m beyond the floor's edge (further than an agent finds the mesh by itself).
        w.Agent()->SetEnabled(false);
        w.transform().SetPosition({13, 0, -5});
        w.Agent()->SetEnabled(true);
        level.Step(5);
        ASSERT_FALSE(w.Agent()->IsOnNavMesh());
        w.Target()->transform().SetPosition({4, 0, -5});
        if (follow) {
            w.Follow();
            level.Step();
            w.Target()->transform().SetPosition({4, 0, -6});  // a follow heads for where the target goes
        } else {
            w.Walk();
        }
        const int back = level.StepUntil([&] { return w.Agent()->IsOnNavMesh(); }, 60 * 2);
        ASSERT_GT(back, 0);
        EXPECT_LE(w.transform().Position().x, 10.0f);
        const int arrived = level.StepUntil(
            [&] { return CharacterTestLevel::Horizontal(w.transform().Position(), w.Target()->transform().Position()) < 0.5f; },
            60 * 5);
        EXPECT_GT(arrived, 0);
    }
}

TEST(MovableNPC, AWalkThatGetsNoCloserAsksWhatToDoAndDoesIt) {
    struct Case {
        const char* name;
        MovableNPC::StallAction action;
        bool moving;   // still walking afterwards
        bool arrived;  // reachTargetPosition, with one notification
    };
    const Case cases[] = {
        {"keep trying", MovableNPC::StallAction::KeepTrying, true, false},
        {"arrive", MovableNPC::StallAction::Arrive, false, true},
        {"abandon", MovableNPC::StallAction::Abandon, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterTestLevel level(false);
        // An island the floor does not reach.
        level.AddBlock("Island", {30, -0.25f, 0}, {4, 0.5f, 4}, true);
        level.Bake();
        Walker& w = MakeWalker(level.scene, "Guest", {0, 0, -5});
        w.onStall = c.action;
        w.stallSeconds = 2.0f;
        int reached = 0;
        w.OnReachedTarget.Subscribe([&] { ++reached; });
        level.Step();
        w.Target()->transform().SetPosition({30, 0, 0});
        w.Walk();
        // It walks to the floor's nearest edge and stands there.
        ASSERT_GT(level.StepUntil([&] { return !w.stalls.empty(); }, 60 * 20), 0);
        EXPECT_NEAR(w.transform().Position().x, 9.6f, 0.3f);
        EXPECT_NEAR(w.stalls.front(), 30.0f - w.transform().Position().x, 0.5f);
        level.Step(60 * 3);
        EXPECT_EQ(w.IsMoving(), c.moving);
        EXPECT_EQ(w.reachTargetPosition, c.arrived);
        EXPECT_EQ(reached, c.arrived ? 1 : 0);
        // Only a walk that goes on is asked again.
        EXPECT_EQ(w.stalls.size(), c.moving ? 2u : 1u);
    }
}

TEST(MovableNPC, AWalkThatKeepsGettingCloserIsNeverTakenForStuck) {
    CharacterTestLevel level;
    Walker& w = MakeWalker(level.scene, "Guest", {-8, 0, -5});
    w.stallSeconds = 0.5f;
    level.Step();
    // Round the wall's end: the straight distance grows for a while, the walk left does not.
    w.Target()->transform().SetPosition({-8, 0, 5});
    w.Walk();
    ASSERT_GT(level.StepUntil([&] { return w.reachTargetPosition; }, 60 * 20), 0);
    EXPECT_TRUE(w.stalls.empty());
    EXPECT_FALSE(w.Agent()->PushThrough());
}
