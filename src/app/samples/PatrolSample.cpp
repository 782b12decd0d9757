// "patrol": a guard walks a poly path round and round; when the visitor comes into its view it
// chases it, and when the visitor gets away it looks around for a moment and patrols on. The
// visitor strolls along a path of its own and now and then walks home (code state machine steering).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/samples/SampleBuilders.h"
#include "app/samples/SampleKit.h"
#include "app/samples/SampleWalker.h"
#include "characters/FollowPath.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/GoToTargetPosition.h"
#include "characters/PolyPath.h"
#include "characters/PolyPathLineRenderer.h"
#include "characters/StateMachine.h"
#include "characters/state_machine_behaviour/Chasing.h"
#include "characters/state_machine_behaviour/EnterTrigger.h"
#include "characters/state_machine_behaviour/ExitTrigger.h"
#include "characters/state_machine_behaviour/Idle.h"
#include "characters/state_machine_behaviour/Patrol.h"
#include "characters/state_machine_behaviour/State.h"
#include "characters/state_machine_behaviour/StateMachineController.h"
#include "characters/state_machine_behaviour/WaitTrigger.h"
#include "framework/persistent/PPrefFloat.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/MemoryStore.h"
#include "utils/TriggerEvent.h"

namespace Lodgecraft::App::Samples {
namespace {

namespace SMB = Quillon::StateMachineBehaviour;
using Quillon::StateMachine;

// The visitor's path passes 4 units outside the guard's route along the sides, and its corners lie
// about 5.7 from the route's corners. A radius of 6 therefore reaches the visitor when both are
// near the same corner, but not across the floor.
constexpr float kVisionRadius = 6.0f;
// The check expects the first walk home by second 9, so a longer stroll needs a later deadline
// there.
constexpr float kStrollSeconds = 7.0f;

// The visitor's code state machine: stroll along its path, after a while walk home, then stroll on.
class VisitorBrain : public Engine::Component {
public:
    Engine::Ref<SampleWalker> walker;
    Engine::Ref<PolyPath> strollPath;
    Engine::Ref<Engine::Transform> home;
    Engine::Ref<Engine::NavMeshAgent> planner;

    // The states, events and transitions refer to one another and the lambdas capture this, so the
    // object must stay where it was built.
    VisitorBrain()
        : strolling(stroll),
          goingHome(goHome),
          strolledEnough([this] { return stateSeconds >= kStrollSeconds; }),
          arrived([this] { return goHome.ReachTargetPosition(); }),
          toHome(strolledEnough, goingHome),
          toStroll(arrived, strolling) {
        // The transitions are hooked in here and not in the initialiser list because each of them
        // needs its target state to exist first, while each state needs the address of its
        // transition.
        strolling.SetTransitions({&toHome});
        goingHome.SetTransitions({&toStroll});
        // Resetting the clock on entry makes strolledEnough measure the present stroll only;
        // without it the visitor would turn for home again as soon as it was back.
        strolling.SubscribeStateStarted([this](StateMachine::State&) { stateSeconds = 0; ++strolls; });
        // Counts a walk home when it sets out, not when it arrives.
        goingHome.SubscribeStateStarted([this](StateMachine::State&) { stateSeconds = 0; ++homecomings; });
    }

    // The two behaviours are wired and initialised here, before Start sets the machine going. The
    // builder must have filled in the four public references by then. Both behaviours share one
    // walker and one planner.
    void Awake() override {
        stroll.movingPath = strollPath;
        stroll.navMeshAgent = planner;
        stroll.loop = true;
        stroll.Init(walker.Get());
        goHome.targetPosition = home;
        goHome.navMeshAgent = planner;
        goHome.reachThreshold = 0.6f;
        goHome.movementSensitivity = sensitivity;
        goHome.Init(walker.Get());
    }
    void Start() override { machine.Start(strolling); }
    void Update() override {
        // Time is added before the machine runs, so that strolledEnough already sees this frame's
        // share. The clock runs on the way home too, but only strolledEnough reads it.
        stateSeconds += scene().GetTime().DeltaTime();
        machine.Update();
    }

    int strolls = 0;
    int homecomings = 0;

private:
    // Must be declared before sensitivity, which is built on it and is destroyed before it.
    Engine::MemoryStore store;
    std::shared_ptr<Quillon::PPrefFloat> sensitivity = std::make_shared<Quillon::PPrefFloat>(store, "VisitorSensitivity", 2.0f);
    // Members are built in the order of declaration, and each of these uses earlier ones: the
    // states take the behaviours, and the transitions take the events and the states. Keep this
    // order when adding a state.
    StateMachine::FollowPath stroll;
    GoToTargetPosition goHome;
    StateMachine::State strolling;
    StateMachine::State goingHome;
    StateMachine::PredicateEvent strolledEnough;
    StateMachine::PredicateEvent arrived;
    StateMachine::State::Transition toHome;
    StateMachine::State::Transition toStroll;
    StateMachine::Controller machine;
    float stateSeconds = 0;
};

// Watches the guard for the sample's check.
class GuardProbe : public Engine::Component {
public:
    Engine::Ref<SMB::StateMachineController> controller;
    Engine::Ref<SMB::Patrol> patrol;
    Engine::Ref<SMB::State> chaseState;
    Engine::Ref<Engine::Transform> guard;
    std::vector<std::string> states;
    int targets = 0;
    float walked = 0;

    // Takes one sample per frame, so a state that is entered and left between two samples does not
    // appear in the record.
    void LateUpdate() override {
        if (SMB::State* current = controller ? controller->CurrentState() : nullptr) {
            // A name is added only when it differs from the last one, so many frames of patrolling
            // make one entry, and a later return to it makes another. The record is the sequence
            // of states, not their durations.
            if (states.empty() || states.back() != current->name()) states.push_back(current->name());
        }
        // The first target counts whatever its value, even if it equals the zero that lastTarget
        // starts with. After that only a change counts.
        if (patrol && (targets == 0 || patrol->TargetPosition != lastTarget)) {
            lastTarget = patrol->TargetPosition;
            ++targets;
        }
        if (guard) {
            const glm::vec3 p = guard->Position();
            // The first frame has no earlier position to measure from. Without hasLast, a guard
            // starting at (-6, 0, -6) would be credited with about 8.5 units from the origin,
            // enough to pass the check's 3 without a step.
            if (hasLast) walked += glm::distance(p, lastPosition);
            lastPosition = p;
            hasLast = true;
        }
    }
    bool Saw(const std::string& state) const {
        for (const std::string& s : states) {
            if (s == state) return true;
        }
        return false;
    }

private:
    glm::vec3 lastTarget{0};
    glm::vec3 lastPosition{0};
    bool hasLast = false;
};

PolyPath& Path(Engine::Scene& scene, const std::string& name, const std::vector<glm::vec3>& points, const glm::vec4& color) {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition({0, 0.05f, 0});  // the line just above the floor
    auto& path = go.AddComponent<PolyPath>();
    // Starts from an empty list, so that the path has just the points given here.
    path.points.clear();
    for (const glm::vec3& p : points) path.points.push_back({p, glm::vec3(0)});
    auto& line = go.AddComponent<Engine::LineRenderer>();
    line.alignment = Engine::LineAlignment::Flat;
    // Closes the drawn line only; that the visitor walks round and round is set by stroll.loop in
    // VisitorBrain.
    line.loop = true;
    line.SetWidth(0.12f);
    line.SetColor(color);
    line.dashLength = 0.4f;
    line.dashGap = 0.25f;
    go.AddComponent<Quillon::PolyPathLineRenderer>();
    return path;
}

}  // namespace

SampleCheck BuildPatrolSample(SampleStage& stage) {
    Engine::Scene& scene = stage.scene;
    GuardProbe* probe = nullptr;
    VisitorBrain* visitor = nullptr;
    {
        // Everything up to the end of this scope is wired before the bake below. VisitorBrain
        // copies its references in Awake, so they must be assigned while the build is still open.
        auto build = scene.Build();
        SampleKit::MainCamera(scene, {0, 20, -16}, {0, 0, 0});
        // The top of the floor lies at y = -0.25 + 0.25 = 0, the height at which the characters
        // are placed. It reaches 12 units each way and so holds both paths, whose corners lie at 6
        // and 10.
        SampleKit::Block(scene, "Floor", {0, -0.25f, 0}, {24, 0.5f, 24}, true, {0.86f, 0.84f, 0.78f, 1});
        SampleKit::Block(scene, "Pillar", {0, 1, 0}, {2, 2, 2}, false, {0.55f, 0.58f, 0.66f, 1});
        SampleKit::Block(scene, "Crate", {-3, 0.5f, 3}, {1.2f, 1, 1.2f}, false, {0.72f, 0.55f, 0.36f, 1});

        // The guard: patrol, chase, search.
        auto& route = Path(scene, "GuardRoute", {{-6, 0, -6}, {6, 0, -6}, {6, 0, 6}, {-6, 0, 6}}, {0.1f, 0.8f, 0.2f, 1});
        SampleCharacter guard = SampleKit::Character(scene, "Guard", {-6, 0, -6}, 3.0f, {0.85f, 0.25f, 0.2f, 1});
        // A child of the guard's visible object, so the sphere of vision moves along with the
        // guard.
        auto& eye = scene.CreateGameObject("Vision", &guard.visible->transform());
        auto& sight = eye.AddComponent<Engine::SphereCollider>();
        sight.SetIsTrigger(true);
        sight.SetRadius(kVisionRadius);
        auto& vision = eye.AddComponent<Quillon::Utils::TriggerEvent>();

        auto& patrol = guard.visible->AddComponent<SMB::Patrol>();
        patrol.patrolRoute = &route;
        // Patrol and Chasing steer the same planner and body, and Idle uses that same body, so the
        // guard carries on from where the last state left it.
        patrol.navMeshAgent = guard.planner;
        patrol.characterController = guard.body;
        patrol.animator = guard.animator;
        patrol.PatrolSpeed = 0.4f;
        auto& chasing = guard.visible->AddComponent<SMB::Chasing>();
        chasing.visionTrigger = &vision;
        chasing.enemyTag = "Player";
        chasing.navMeshAgent = guard.planner;
        chasing.characterController = guard.body;
        chasing.animator = guard.animator;
        auto& idle = guard.visible->AddComponent<SMB::Idle>();
        idle.characterController = guard.body;
        idle.animator = guard.animator;

        auto& brain = scene.CreateGameObject("States", &guard.visible->transform());
        auto& seen = scene.CreateGameObject("Seen", &brain.transform()).AddComponent<SMB::EnterTrigger>();
        // Seen and Lost listen to the same trigger as the chase does, one for entering and one for
        // leaving, so the states change at the edge of one and the same sphere.
        seen.trigger = &vision;
        seen.tagCompare = "Player";
        auto& lost = scene.CreateGameObject("Lost", &brain.transform()).AddComponent<SMB::ExitTrigger>();
        lost.trigger = &vision;
        lost.tagCompare = "Player";
        auto& calm = scene.CreateGameObject("Calm", &brain.transform()).AddComponent<SMB::WaitTrigger>();
        calm.time = 1.5f;
        auto& patrolling = scene.CreateGameObject("Patrolling", &brain.transform()).AddComponent<SMB::State>();
        auto& chase = scene.CreateGameObject("Chasing", &brain.transform()).AddComponent<SMB::State>();
        auto& search = scene.CreateGameObject("Searching", &brain.transform()).AddComponent<SMB::State>();
        patrolling.Behaviour = &patrol;
        patrolling.TriggerTransitions = {{&seen, &chase}};
        chase.Behaviour = &chasing;
        chase.TriggerTransitions = {{&lost, &search}};
        search.Behaviour = &idle;
        // The search has two ways out: the visitor comes back into view and the chase resumes, or
        // the 1.5 seconds run out and the guard patrols again. A chase ends only through Lost.
        search.TriggerTransitions = {{&seen, &chase}, {&calm, &patrolling}};
        auto& controller = brain.AddComponent<SMB::StateMachineController>();
        controller.entryState = &patrolling;

        // The visitor strolls round outside the guard's route, faster than the guard, so that it is
        // seen near a corner and then gets away.
        auto& strollPath = Path(scene, "VisitorPath", {{10, 0, 10}, {10, 0, -10}, {-10, 0, -10}, {-10, 0, 10}}, {0.2f, 0.4f, 0.9f, 1});
        // Starts about 22.6 units from the guard, well out of its sight, so that the guard's first
        // state is a patrol.
        SampleCharacter walkerCharacter = SampleKit::Character(scene, "Visitor", {10, 0, 10}, 7.0f, {0.25f, 0.45f, 0.9f, 1});
        // The tag goes on the body object because that one carries the collider which enters the
        // sphere. It must match the tag given to Chasing, Seen and Lost, or the guard never
        // reacts.
        walkerCharacter.bodyObject->SetTag("Player");
        auto& walker = walkerCharacter.visible->AddComponent<SampleWalker>();
        walker.body = walkerCharacter.body;
        walker.animator = walkerCharacter.animator;
        auto& homeMarker = scene.CreateGameObject("Home");
        homeMarker.transform().SetPosition({-10, 0, -3});
        visitor = &walkerCharacter.visible->AddComponent<VisitorBrain>();
        visitor->walker = &walker;
        visitor->strollPath = &strollPath;
        visitor->home = &homeMarker.transform();
        visitor->planner = walkerCharacter.planner;

        probe = &scene.CreateGameObject("Probe").AddComponent<GuardProbe>();
        probe->controller = &controller;
        probe->patrol = &patrol;
        probe->guard = &guard.visible->transform();
    }
    // Baked after the scope has closed, when the floor and the obstacles are all in place. A
    // failure is only logged; the check is still returned.
    const Engine::NavMeshBakeResult baked = stage.nav.Bake(scene);
    if (!baked.Succeeded()) Engine::Log::Error("The patrol sample's floor did not bake: {}", baked.error);

    Engine::Ref<GuardProbe> probeRef = probe;
    Engine::Ref<VisitorBrain> visitorRef = visitor;
    return [probeRef, visitorRef](float seconds) -> std::string {
        const GuardProbe* p = probeRef.Get();
        const VisitorBrain* v = visitorRef.Get();
        if (!p || !v) return "the guard or the visitor is gone";
        // An empty record fails as well, so the check must not run before the probe has had its
        // first LateUpdate.
        if (p->states.empty() || p->states.front() != "Patrolling") return "the guard did not start patrolling";
        if (seconds >= 2 && p->walked < 3) return "the guard did not walk its route";
        if (seconds >= 4 && !p->Saw("Chasing")) return "the guard never chased the visitor";
        if (seconds >= 7.5f) {
            const auto searching = std::find(p->states.begin(), p->states.end(), "Searching");
            if (searching == p->states.end()) return "the guard never lost the visitor";
            // Looks from the first search onwards, since the patrol at the start would otherwise
            // satisfy it. "Patrolling, Chasing, Searching" fails, and one more "Patrolling" at the
            // end passes.
            if (std::find(searching, p->states.end(), "Patrolling") == p->states.end()) return "the guard did not patrol again";
        }
        if (seconds >= 9 && p->targets < 2) return "the guard did not go on to its next route point";
        if (seconds >= 9 && v->homecomings == 0) return "the visitor never walked home";
        std::string states;
        for (const std::string& st : p->states) states += (states.empty() ? "" : " > ") + st;
        Engine::Log::Info("patrol: the guard walked {:.1f} m through {} route targets: {}; the visitor walked home {} time(s)",
                          p->walked, p->targets, states, v->homecomings);
        return {};
    };
}

}  // namespace Lodgecraft::App::Samples
