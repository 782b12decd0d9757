/*
 * Runs the component form of the state machine inside a test scene: states, events and behaviours
 * are components wired by pointers, and a controller enters its entry state on the first frame.
 * Events call their listeners directly, so a switch is finished when Fire returns. A state listens
 * to its events even before it is entered, and whether a firing counts depends on that state being
 * current. The later tests add trigger volumes, a patrolling walker and a chase, stepped through
 * physics and navigation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "characters/ForceBasedCharacterController.h"
#include "characters/PolyPath.h"
#include "characters/state_machine_behaviour/Chasing.h"
#include "characters/state_machine_behaviour/EnterTrigger.h"
#include "characters/state_machine_behaviour/ExitTrigger.h"
#include "characters/state_machine_behaviour/Idle.h"
#include "characters/state_machine_behaviour/Patrol.h"
#include "characters/state_machine_behaviour/State.h"
#include "characters/state_machine_behaviour/StateMachineController.h"
#include "characters/state_machine_behaviour/WaitTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/characters/CharacterTestLevel.h"
#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {
namespace {

// Records what the controller asks of it, as "name:enable" and so on.
class Recorder : public StateBehaviour {
public:
    // Must be set before the first enable or disable, because both write through it unchecked;
    // MakeBehaviour does that.
    std::vector<std::string>* log = nullptr;
    int updates = 0;
    void UpdateBehaviour() override { ++updates; }
    void OnBehaviourEnable() override { log->push_back(name() + ":enable"); }
    void OnBehaviourDisable() override { log->push_back(name() + ":disable"); }
};

// An event fired by the test.
class Manual : public StateEvent {
public:
    std::vector<std::string>* log = nullptr;
    // The two overrides below only log and keep no flag, so they are not what stops a late Fire
    // from having an effect.
    void Fire() { Trigger(); }
    void EnableTrigger() override {
        if (log) log->push_back(name() + ":on");
    }
    void DisableTrigger() override {
        if (log) log->push_back(name() + ":off");
    }
};

struct ComponentStateMachineTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the scene, whose teardown still leaves states
    LcTest::CharacterTestLevel level;

    Recorder& MakeBehaviour(const char* name) {
        // Each helper puts its component on a game object of its own, because name() in the log
        // lines and in the checks gives that object's name.
        auto& r = level.scene.CreateGameObject(name).AddComponent<Recorder>();
        r.log = &log;
        return r;
    }
    State& MakeState(const char* name, StateBehaviour* behaviour) {
        auto& s = level.scene.CreateGameObject(name).AddComponent<State>();
        s.Behaviour = behaviour;
        return s;
    }
    Manual& MakeEvent(const char* name) {
        auto& e = level.scene.CreateGameObject(name).AddComponent<Manual>();
        e.log = &log;
        return e;
    }
    StateMachineController& MakeController(State* entry) {
        auto& c = level.scene.CreateGameObject("controller").AddComponent<StateMachineController>();
        // Nothing is entered before the first frame, so setting the entry state after AddComponent
        // is early enough.
        c.entryState = entry;
        return c;
    }
};

TEST_F(ComponentStateMachineTest, EnteringAndLeavingRunTheBehaviourThenTheEventsInOrder) {
    StateMachineController* controller = nullptr;
    Manual* go = nullptr;
    {
        // The scope closes only after the wiring is done, so the components wake with the pointers
        // set after AddComponent already in place.
        auto build = level.scene.Build();
        auto& a = MakeState("a", &MakeBehaviour("A"));
        auto& b = MakeState("b", &MakeBehaviour("B"));
        go = &MakeEvent("go");
        auto& other = MakeEvent("other");
        // Both transitions lead to b. The event other is not fired here; it shows that leaving
        // switches off all events of the state, not just the one that fired.
        a.TriggerTransitions = {{go, &b}, {&other, &b}};
        controller = &MakeController(&a);
    }
    EXPECT_TRUE(log.empty());  // the controller starts with the scene's first frame
    level.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enable", "go:on", "other:on"}));
    log.clear();
    go->Fire();
    // b has no transitions, so no event is switched on after B:enable.
    EXPECT_EQ(log, (std::vector<std::string>{"A:disable", "go:off", "other:off", "B:enable"}));
    EXPECT_EQ(controller->CurrentState()->name(), "b");
}

TEST_F(ComponentStateMachineTest, AWaitThatLeadsBackRestartsTheStateEverySecond) {
    Recorder* behaviour = nullptr;
    {
        auto build = level.scene.Build();
        behaviour = &MakeBehaviour("A");
        auto& a = MakeState("a", behaviour);
        auto& wait = level.scene.CreateGameObject("wait").AddComponent<WaitTrigger>();
        // The target is the state itself, so each firing is a full exit and entry, which also
        // starts the wait over.
        a.TriggerTransitions = {{&wait, &a}};
        MakeController(&a);
    }
    level.Step();
    ASSERT_EQ(log, (std::vector<std::string>{"A:enable"}));
    // Step 1 enters the state and 59 more make 60, still inside the wait. Steps 61 and 62 leave
    // room for the frame on which the second runs out, and another 60 bring the next restart: 1 +
    // 2 + 2 = 5 entries.
    level.Step(59);
    EXPECT_EQ(log.size(), 1u);
    level.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"A:enable", "A:disable", "A:enable"}));
    level.Step(60);
    EXPECT_EQ(log.size(), 5u);
    // Of the 122 steps, more than 100 must have updated the behaviour, so it goes on running
    // across the restarts.
    EXPECT_GT(behaviour->updates, 100);
}

TEST_F(ComponentStateMachineTest, TheFirstOfTwoEventsInAFrameWinsAndTheSecondIsIgnored) {
    StateMachineController* controller = nullptr;
    Manual *first = nullptr, *second = nullptr;
    {
        auto build = level.scene.Build();
        auto& a = MakeState("a", &MakeBehaviour("A"));
        auto& b = MakeState("b", &MakeBehaviour("B"));
        auto& c = MakeState("c", &MakeBehaviour("C"));
        first = &MakeEvent("first");
        second = &MakeEvent("second");
        a.TriggerTransitions = {{first, &b}, {second, &c}};
        controller = &MakeController(&a);
    }
    level.Step();
    first->Fire();
    second->Fire();  // a's transition: a is no longer current
    EXPECT_EQ(controller->CurrentState()->name(), "b");
    // One more frame shows that the second firing was dropped and not merely put off.
    level.Step();
    EXPECT_EQ(controller->CurrentState()->name(), "b");
}

TEST_F(ComponentStateMachineTest, WithoutAnEntryStateNothingRunsAndDestroyingLeavesTheState) {
    StateMachineController* idle = nullptr;
    StateMachineController* running = nullptr;
    Recorder* behaviour = nullptr;
    {
        auto build = level.scene.Build();
        behaviour = &MakeBehaviour("A");
        auto& a = MakeState("a", behaviour);
        idle = &MakeController(nullptr);
        running = &MakeController(&a);
    }
    level.Step(3);
    EXPECT_EQ(idle->CurrentState(), nullptr);
    // The frame that enters the state also updates it: three steps give three updates.
    EXPECT_EQ(behaviour->updates, 3);
    // Only the controller's object goes. The state and its behaviour live on other objects, so the
    // recorder can still be read to see that it was left and is no longer updated.
    level.scene.Destroy(&running->gameObject());
    level.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enable", "A:disable"}));
    const int updates = behaviour->updates;
    level.Step();
    EXPECT_EQ(behaviour->updates, updates);
}

TEST_F(ComponentStateMachineTest, DestroyedStatesLeaveTheirEvents) {
    Manual* go = nullptr;
    State* a = nullptr;
    {
        auto build = level.scene.Build();
        a = &MakeState("a", nullptr);  // no behaviour: entering and leaving still work
        auto& b = MakeState("b", nullptr);
        go = &MakeEvent("go");
        a->TriggerTransitions = {{go, &b}};
    }
    // The state already listens although no controller has entered it; the subscription belongs to
    // its lifetime, not to its being current.
    EXPECT_EQ(go->TriggeredListenerCount(), 1u);
    // Destroying the state has to take its listener off the event, or the Fire below would call
    // into a destroyed object.
    level.scene.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(go->TriggeredListenerCount(), 0u);
    go->Fire();
}

// ---- Trigger events on a real physics volume ----

struct TriggerEventsTest : ComponentStateMachineTest {
    Utils::TriggerEvent* volume = nullptr;

    void SetUp() override {
        auto& go = level.scene.CreateGameObject("volume");
        go.transform().SetPosition({0, 1, -5});
        go.AddComponent<Engine::SphereCollider>().SetIsTrigger(true);
        // With radius 2 around (0, 1, -5), the movers parked at x = 8 are well outside, and at x =
        // 0 and x = 0.5 their centres are inside.
        go.GetComponent<Engine::SphereCollider>()->SetRadius(2);
        volume = &go.AddComponent<Utils::TriggerEvent>();
    }
    Engine::Transform& Mover(const char* tag) {
        auto& go = level.scene.CreateGameObject(tag);
        go.SetTag(tag);
        go.transform().SetPosition({8, 1, -5});
        go.AddComponent<Engine::SphereCollider>();
        // A kinematic body is not pulled down by gravity, so the mover stays where the test puts
        // it.
        go.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
        return go.transform();
    }
};

struct TagCase {
    std::string tagCompare;
    int expectedFirings;
};

TEST_F(TriggerEventsTest, EnterTriggersFireForAnyColliderOrOnlyForTheirTag) {
    // Two bodies cross the volume in each case. With the tag Player only one of them counts, so
    // one firing is expected although two bodies enter.
    for (const TagCase& c : {TagCase{"", 2}, TagCase{"Player", 1}}) {
        SCOPED_TRACE(c.tagCompare);
        int entered = 0, exited = 0;
        EnterTrigger* enterPtr = nullptr;
        ExitTrigger* exitPtr = nullptr;
        {
            auto build = level.scene.Build();  // the events listen when they wake
            enterPtr = &level.scene.CreateGameObject("enter").AddComponent<EnterTrigger>();
            enterPtr->trigger = volume;
            enterPtr->tagCompare = c.tagCompare;
            exitPtr = &level.scene.CreateGameObject("exit").AddComponent<ExitTrigger>();
            exitPtr->trigger = volume;
            exitPtr->tagCompare = c.tagCompare;
        }
        auto& enter = *enterPtr;
        auto& exit = *exitPtr;
        enter.SubscribeTriggered([&] { ++entered; });
        exit.SubscribeTriggered([&] { ++exited; });
        auto& player = Mover("Player");
        auto& crate = Mover("Crate");
        // Lets physics see both bodies outside the volume first, so that the move below is a real
        // entry.
        level.Step(2);
        player.SetPosition({0, 1, -5});
        crate.SetPosition({0.5f, 1, -5});
        level.Step(3);
        EXPECT_EQ(entered, c.expectedFirings);
        EXPECT_EQ(exited, 0);
        player.SetPosition({8, 1, -5});
        crate.SetPosition({8, 1, -5});
        level.Step(3);
        EXPECT_EQ(exited, c.expectedFirings);
        level.scene.Destroy(&player.gameObject());
        level.scene.Destroy(&crate.gameObject());
        // The subscribed handlers refer to the counters of this pass, so the events must be gone
        // before the loop body ends. The step after these calls lets the destruction take effect,
        // and the next case starts with an otherwise empty volume.
        level.scene.Destroy(&enter.gameObject());
        level.scene.Destroy(&exit.gameObject());
        level.Step();
    }
}

// ---- Behaviours on a walking character ----

struct Npc {
    Engine::GameObject* visible = nullptr;
    ForceBasedCharacterController* body = nullptr;
    Engine::Animator* animator = nullptr;
    Engine::NavMeshAgent* agent = nullptr;
};

Npc MakeNpc(Engine::Scene& scene, const glm::vec3& at) {
    Npc npc;
    // Held until the function returns, so the character controller wakes with rb already set.
    auto build = scene.Build();
    npc.visible = &scene.CreateGameObject("npc");
    npc.visible->transform().SetPosition(at);
    auto& bodyObject = scene.CreateGameObject("body", &npc.visible->transform());
    auto& capsule = bodyObject.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.6f);
    // The centre is at half the height, so the lowest point of the capsule is 0.8 - 1.6 / 2 = 0,
    // level with the object's origin.
    capsule.SetCenter({0, 0.8f, 0});
    auto& rb = bodyObject.AddComponent<Engine::Rigidbody>();
    // Without this an upright capsule pushed about by forces could tip over.
    rb.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    npc.animator = &npc.visible->AddComponent<Engine::Animator>();
    npc.body = &npc.visible->AddComponent<ForceBasedCharacterController>();
    npc.body->rb = &rb;
    npc.body->speed = 3;
    auto& planner = scene.CreateGameObject("planner");
    planner.transform().SetPosition(at);
    npc.agent = &planner.AddComponent<Engine::NavMeshAgent>();
    // With both updates off the agent serves for planning and leaves the planner's transform
    // alone; the walking is done by the character's own rigidbody.
    npc.agent->SetUpdatePosition(false);
    npc.agent->SetUpdateRotation(false);
    return npc;
}

struct PatrolCase {
    int standingOn;
    int expectedTarget;
};

TEST_F(ComponentStateMachineTest, PatrolTakesTheNextRoutePointThatIsNotWithinReach) {
    auto& route = level.scene.CreateGameObject("route").AddComponent<PolyPath>();
    route.points = {{{-6, 0, -6}, {}}, {{6, 0, -6}, {}}, {{6, 0, -2}, {}}, {{-6, 0, -2}, {}}};
    const auto world = route.GetWorldPosition();
    // The numbers are route indices: 2 leads to 3, the last point wraps round to 0, and 0 leads to
    // 1. Each case uses a new patroller, so no target is carried over.
    for (const PatrolCase& c : {PatrolCase{2, 3}, PatrolCase{3, 0}, PatrolCase{0, 1}}) {
        SCOPED_TRACE(c.standingOn);
        auto& go = level.scene.CreateGameObject("patroller");
        go.transform().SetPosition(world[static_cast<std::size_t>(c.standingOn)]);
        auto& patrol = go.AddComponent<Patrol>();
        patrol.patrolRoute = &route;
        patrol.ChooseTarget();
        EXPECT_TRUE(patrol.reachTarget);
        EXPECT_EQ(patrol.TargetPosition, world[static_cast<std::size_t>(c.expectedTarget)]);
        // Away from its target the target stays.
        go.transform().SetPosition({0, 0, -4});
        // This is the middle of the rectangle, about 6.3 units from each corner (the root of 36 +
        // 4), so no route point is within reach and ChooseTarget has no reason to move on.
        patrol.ChooseTarget();
        EXPECT_FALSE(patrol.reachTarget);
        EXPECT_EQ(patrol.TargetPosition, world[static_cast<std::size_t>(c.expectedTarget)]);
    }
}

TEST_F(ComponentStateMachineTest, APatrollingCharacterWalksItsRouteAtFullSpeedWithTheBlendAtPatrolSpeed) {
    Npc npc = MakeNpc(level.scene, {-6, 0, -6});
    auto& route = level.scene.CreateGameObject("route").AddComponent<PolyPath>();
    route.points = {{{-6, 0, -6}, {}}, {{6, 0, -6}, {}}, {{6, 0, -2}, {}}};
    Patrol* patrol = nullptr;
    {
        auto build = level.scene.Build();
        patrol = &npc.visible->AddComponent<Patrol>();
        patrol->patrolRoute = &route;
        patrol->navMeshAgent = npc.agent;
        patrol->characterController = npc.body;
        patrol->animator = npc.animator;
        auto& state = npc.visible->AddComponent<State>();
        state.Behaviour = patrol;
        npc.visible->AddComponent<StateMachineController>().entryState = &state;
    }
    std::vector<glm::vec3> targets;
    for (int i = 0; i < 60 * 20; ++i) {
        level.Step();
        // Records a target only when it changes, so the list holds the order of visits and not one
        // entry per frame.
        if (targets.empty() || targets.back() != patrol->TargetPosition) targets.push_back(patrol->TargetPosition);
    }
    // Four targets mean one full lap of about 12 + 4 + 12.6 = 28.6 units. At speed 3 that takes
    // some ten seconds and fits into the twenty simulated here; at a fifth of that speed it would
    // need about 48.
    ASSERT_GE(targets.size(), 4u);
    // It starts on point 0, so its first target is point 1.
    EXPECT_EQ(targets[0], glm::vec3(6, 0, -6));
    EXPECT_EQ(targets[1], glm::vec3(6, 0, -2));
    EXPECT_EQ(targets[2], glm::vec3(-6, 0, -6));
    EXPECT_EQ(targets[3], glm::vec3(6, 0, -6));  // round again
    // The blend is 0.2 although the body's speed is 3, so the patrol speed shows in the animation
    // without slowing the walk.
    EXPECT_NEAR(npc.animator->GetFloat("MovingBlendKey"), 0.2f, 1e-5);
}

TEST_F(ComponentStateMachineTest, ChasingFollowsTheTaggedColliderSeenOnEntryAroundTheWall) {
    Npc npc = MakeNpc(level.scene, {-6, 0, -5});
    auto& eye = level.scene.CreateGameObject("vision", &npc.visible->transform());
    auto& sight = eye.AddComponent<Engine::SphereCollider>();
    sight.SetIsTrigger(true);
    // Wide enough to hold the prey, about ten units away, as well as the decoy, so the choice
    // between them has to be made by tag.
    sight.SetRadius(30);
    auto& vision = eye.AddComponent<Utils::TriggerEvent>();

    auto& prey = level.scene.CreateGameObject("prey");
    prey.SetTag("Player");
    prey.transform().SetPosition({-6, 1, 5});  // behind the wall
    prey.AddComponent<Engine::SphereCollider>();
    prey.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    auto& decoy = level.scene.CreateGameObject("decoy");
    // Much nearer than the prey but not given the tag, so taking the nearest collider would pick
    // the wrong target.
    decoy.transform().SetPosition({-7, 1, -5});
    decoy.AddComponent<Engine::SphereCollider>();
    decoy.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);

    Chasing* chasing = nullptr;
    StateMachineController* controller = nullptr;
    Manual* spotted = nullptr;
    {
        auto build = level.scene.Build();
        auto& idleBehaviour = npc.visible->AddComponent<Idle>();
        idleBehaviour.characterController = npc.body;
        idleBehaviour.animator = npc.animator;
        chasing = &npc.visible->AddComponent<Chasing>();
        chasing->visionTrigger = &vision;
        chasing->enemyTag = "Player";
        chasing->navMeshAgent = npc.agent;
        chasing->characterController = npc.body;
        chasing->animator = npc.animator;
        chasing->ChasingSpeed = 1;
        auto& idle = npc.visible->AddComponent<State>();
        idle.Behaviour = &idleBehaviour;
        auto& chase = level.scene.CreateGameObject("chase").AddComponent<State>();
        chase.Behaviour = chasing;
        spotted = &MakeEvent("spotted");
        idle.TriggerTransitions = {{spotted, &chase}};
        controller = &npc.visible->AddComponent<StateMachineController>();
        controller->entryState = &idle;
    }
    // These frames let the vision volume register who is inside before the chase is entered, since
    // the target is chosen from them on entry.
    level.Step(5);
    EXPECT_EQ(npc.animator->GetFloat("MovingBlendKey"), 0.0f);
    spotted->Fire();
    // Checked without another step: Fire enters the chase at once, and the target is picked during
    // that entry.
    EXPECT_EQ(chasing->Target(), &prey.transform());
    // Steps until the horizontal gap is below 1, for at most 1200 frames. The last callback checks
    // on the way that the walker goes round the wall, because a straight line from z = -5 to z = 5
    // would cut through it.
    const int frames = level.StepUntil(
        [&] { return LcTest::CharacterTestLevel::Horizontal(npc.visible->transform().Position(), prey.transform().Position()) < 1.0f; },
        60 * 20, [&] { EXPECT_FALSE(LcTest::CharacterTestLevel::InsideWall(npc.visible->transform().Position(), 0.0f)); });
    EXPECT_GT(frames, 0) << "never caught up";
    // ChasingSpeed was set to 1 above and shows up here as the blend, where idling gave 0.
    EXPECT_FLOAT_EQ(npc.animator->GetFloat("MovingBlendKey"), 1.0f);
}

TEST_F(ComponentStateMachineTest, ChasingWithNothingInSightStandsStill) {
    Npc npc = MakeNpc(level.scene, {-6, 0, -5});
    auto& eye = level.scene.CreateGameObject("vision");
    eye.AddComponent<Engine::SphereCollider>().SetIsTrigger(true);
    Chasing* chasing = nullptr;
    {
        auto build = level.scene.Build();
        chasing = &npc.visible->AddComponent<Chasing>();
        chasing->visionTrigger = &eye.AddComponent<Utils::TriggerEvent>();
        chasing->enemyTag = "Player";
        // No navMeshAgent is assigned in this test: with no target there is no route to plan, and
        // the update must get by without one.
        chasing->characterController = npc.body;
        chasing->animator = npc.animator;
    }
    level.Step();
    // There is no controller here, so the test makes the calls itself in the order a controller
    // would, first enable and then update.
    chasing->OnBehaviourEnable();
    chasing->UpdateBehaviour();
    EXPECT_EQ(chasing->Target(), nullptr);
    // Without a target the update leaves the body with a wanted velocity of zero, so the character
    // stays in place.
    EXPECT_EQ(npc.body->TargetXZVelocity(), glm::vec3(0));
}

}  // namespace
}  // namespace Quillon::StateMachineBehaviour
