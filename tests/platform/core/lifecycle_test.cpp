#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

// Records every lifecycle call it receives, tagged with its label.
class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string label = "r";
    int field = 0;         // set by a builder before Awake
    int fieldSeenInAwake = -1;

    void Say(const char* what) { if (log) log->push_back(label + "." + what); }
    void Awake() override { fieldSeenInAwake = field; Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

TEST(Lifecycle, BuildScopeDelaysAwakeUntilFieldsAreFilled) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    Recorder* r = nullptr;
    {
        auto build = scene.Build();
        r = &scene.CreateGameObject("a").AddComponent<Recorder>();
        r->log = &log;
        r->field = 42;
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(r->fieldSeenInAwake, 42);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Lifecycle, FirstFrameRunsStartBeforeUpdateAndPhysicsBeforeStartOfUpdate) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    {
        auto build = scene.Build();
        auto& r = scene.CreateGameObject("a").AddComponent<Recorder>();
        r.log = &log;
    }
    log.clear();
    scene.Step(0.02);  // exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    log.clear();
    scene.Step(0.01);  // no physics step due
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
}

// Makes a second recorder in its start step, as a loader that brings the level in.
class Maker : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Recorder* made = nullptr;
    void Start() override {
        if (log) log->push_back("maker.Start");
        made = &scene().CreateGameObject("made").AddComponent<Recorder>();
        made->log = log;
        made->label = "made";
    }
};

TEST(Lifecycle, StartPendingStartsWhatWaitsNowAndWhatThoseStartsMakeStartsWithTheFirstFrame) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    Maker* maker = nullptr;
    {
        auto build = scene.Build();
        maker = &scene.CreateGameObject("maker").AddComponent<Maker>();
        maker->log = &log;
    }
    scene.StartPending();
    // The made one awoke as it was added (outside a build scope), before it had the log.
    EXPECT_EQ(log, (std::vector<std::string>{"maker.Start"}));
    ASSERT_NE(maker->made, nullptr);
    log.clear();
    scene.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"made.Start", "made.FixedUpdate", "made.Update", "made.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnlyWhenActivated) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject* parent = nullptr;
    {
        auto build = scene.Build();
        parent = &scene.CreateGameObject("parent");
        parent->SetActive(false);
        auto& child = scene.CreateGameObject("child", &parent->transform());
        auto& r = child.AddComponent<Recorder>();
        r.log = &log;
    }
    scene.Step(kFrame);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    scene.Step(kFrame);
    EXPECT_EQ(log.back(), "r.LateUpdate");
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable"}));
    scene.Step(kFrame);
    EXPECT_EQ(log.size(), 1u);  // no frame calls while inactive
    EXPECT_FALSE(parent->transform().GetChild(0)->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(parent->transform().GetChild(0)->gameObject().ActiveSelf());
}

TEST(Lifecycle, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    scene.GetTime().SetFixedDeltaTime(1000);  // no physics steps in this test
    Recorder* r = nullptr;
    {
        auto build = scene.Build();
        r = &scene.CreateGameObject("a").AddComponent<Recorder>();
        r->log = &log;
        r->SetEnabled(false);
    }
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNullAfter) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    scene.GetTime().SetFixedDeltaTime(1000);  // no physics steps in this test
    Recorder* r = nullptr;
    GameObject* go = nullptr;
    {
        auto build = scene.Build();
        go = &scene.CreateGameObject("a");
        r = &go->AddComponent<Recorder>();
        r->log = &log;
        auto& child = scene.CreateGameObject("child", &go->transform()).AddComponent<Recorder>();
        child.log = &log;
        child.label = "c";
    }
    scene.Step(kFrame);
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(go);
    log.clear();
    scene.Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(go->IsPendingDestroy());
    scene.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // The frame still ran for them; then disable over the tree, then destroy.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "c.Update", "r.LateUpdate", "c.LateUpdate", "r.OnDisable",
                                             "c.OnDisable", "r.OnDestroy", "c.OnDestroy"}));
}

// A child taken out of a tree that is to be destroyed leaves the destruction: it is no longer
// marked, survives the flush, and a Destroy of its own later works.
TEST(Lifecycle, AChildMovedOutOfATreeMarkedForDestructionIsNoLongerMarked) {
    Scene scene;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    {
        auto build = scene.Build();
        parent = &scene.CreateGameObject("parent");
        child = &scene.CreateGameObject("child", &parent->transform());
        grandchild = &scene.CreateGameObject("grandchild", &child->transform());
    }
    Ref<GameObject> parentRef(parent), childRef(child), grandchildRef(grandchild);
    scene.Destroy(parent);
    EXPECT_TRUE(grandchild->IsPendingDestroy());
    child->transform().SetParent(nullptr);
    EXPECT_FALSE(child->IsPendingDestroy());
    EXPECT_FALSE(grandchild->IsPendingDestroy());
    scene.Step(kFrame);
    EXPECT_FALSE(parentRef);
    ASSERT_TRUE(childRef);
    ASSERT_TRUE(grandchildRef);

    // Moving into a marked tree marks; a Destroy of its own stays when it moves out again.
    GameObject& doomed = scene.CreateGameObject("doomed");
    scene.Destroy(&doomed);
    grandchild->transform().SetParent(&doomed.transform());
    EXPECT_TRUE(grandchild->IsPendingDestroy());
    grandchild->transform().SetParent(&child->transform());
    EXPECT_FALSE(grandchild->IsPendingDestroy());
    scene.Destroy(grandchild);  // marked by its own Destroy now
    grandchild->transform().SetParent(nullptr);
    EXPECT_TRUE(grandchild->IsPendingDestroy());
    scene.Step(kFrame);
    EXPECT_FALSE(grandchildRef);

    scene.Destroy(child);
    scene.Step(kFrame);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

namespace {
// Takes its object's first child out to the scene's roots when disabled (a pooled item put back).
class Evacuator : public Component {
public:
    Transform* evacuee = nullptr;
    void OnDisable() override {
        if (evacuee && evacuee->Parent()) evacuee->SetParent(nullptr);
    }
};
}  // namespace

TEST(Lifecycle, AChildMovedOutWhileItsParentIsDestroyedAtOnceSurvivesAndWorks) {
    std::vector<std::string> log;
    Scene scene;
    scene.GetTime().SetFixedDeltaTime(1000);  // no physics steps in this test
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Recorder* childRecorder = nullptr;
    {
        auto build = scene.Build();
        parent = &scene.CreateGameObject("parent");
        child = &scene.CreateGameObject("child", &parent->transform());
        childRecorder = &child->AddComponent<Recorder>();
        childRecorder->log = &log;
        childRecorder->label = "c";
        parent->AddComponent<Evacuator>().evacuee = &child->transform();
    }
    scene.Step(kFrame);
    Ref<GameObject> childRef(child);
    log.clear();
    scene.DestroyImmediate(parent);
    ASSERT_TRUE(childRef);
    EXPECT_EQ(child->transform().Parent(), nullptr);
    EXPECT_FALSE(child->IsPendingDestroy());
    EXPECT_TRUE(childRecorder->IsActiveAndEnabled());
    // Disabled with the tree, enabled again once out of it, and never destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    log.clear();
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Update", "c.LateUpdate"}));
    scene.Destroy(child);
    scene.Step(kFrame);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

namespace {
// Parents an object under its own (dying) object, or its object's child out, from OnDestroy.
class LateMover : public Component {
public:
    Transform* move = nullptr;
    Transform* to = nullptr;
    void OnDestroy() override {
        if (move) move->SetParent(to);
    }
};
}  // namespace

TEST(Lifecycle, NothingMovesIntoOrOutOfATreeWhoseDestructionHasBegun) {
    Scene scene;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* other = nullptr;
    LateMover* in = nullptr;
    LateMover* out = nullptr;
    {
        auto build = scene.Build();
        other = &scene.CreateGameObject("other");
        parent = &scene.CreateGameObject("parent");
        child = &scene.CreateGameObject("child", &parent->transform());
        in = &parent->AddComponent<LateMover>();
        out = &child->AddComponent<LateMover>();
    }
    in->move = &other->transform();
    in->to = &parent->transform();
    out->move = &child->transform();
    out->to = nullptr;
    Ref<GameObject> otherRef(other);
    LogCapture capture;
    scene.DestroyImmediate(parent);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    ASSERT_TRUE(otherRef);
    EXPECT_EQ(other->transform().Parent(), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject& go = scene.CreateGameObject("a");
    Recorder* added = nullptr;
    {
        auto build = scene.Build();
        added = &go.AddComponent<Recorder>();
        added->log = &log;
    }
    Recorder& r = *added;
    Ref<Recorder> ref(&r);
    scene.DestroyImmediate(&r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
    scene.Step(kFrame);  // no stale pointer in the update list
}

namespace {
class SelfDestroyer : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        scene().Destroy(&gameObject());
        scene().Destroy(&gameObject());  // twice is harmless
    }
};
class Spawner : public Component {
public:
    Prefab prefab;
    std::vector<Ref<GameObject>> spawned;
    void Update() override { spawned.emplace_back(&scene().Instantiate(prefab)); }
};
}  // namespace

TEST(Lifecycle, ObjectsMadeOrDestroyedDuringUpdateAreSafe) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still logs
    Scene scene;
    Prefab prefab("thing", [&](Scene& s) -> GameObject& {
        auto& go = s.CreateGameObject("thing");
        go.AddComponent<SelfDestroyer>();
        return go;
    });
    auto& spawner = scene.CreateGameObject("spawner").AddComponent<Spawner>();
    spawner.prefab = prefab;
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    // Each spawned object updates once on the frame after it was made, then destroys itself.
    ASSERT_EQ(spawner.spawned.size(), 5u);
    for (std::size_t i = 0; i + 1 < spawner.spawned.size(); ++i) EXPECT_FALSE(spawner.spawned[i]);
    EXPECT_TRUE(spawner.spawned.back());
}

namespace {
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};
class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Lifecycle, AFailingUpdateIsLoggedAndTheFrameGoesOn) {
    Scene scene;
    LogCapture capture;
    scene.CreateGameObject("a").AddComponent<Thrower>();
    auto& counter = scene.CreateGameObject("b").AddComponent<Counter>();
    scene.Step(kFrame);
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(Lifecycle, SceneTeardownDestroysEverythingOnce) {
    std::vector<std::string> log;
    {
        Scene scene;
        auto& r = scene.CreateGameObject("a").AddComponent<Recorder>();
        r.log = &log;
        scene.Step(kFrame);
    }
    EXPECT_EQ(log.back(), "r.OnDestroy");
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.OnDestroy"), 1);
}

TEST(Time, ScaledAndUnscaledClocksAndPhysicsSteps) {
    Scene scene;
    Time& time = scene.GetTime();
    time.SetTimeScale(0.5f);
    scene.Step(0.1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(time.GameTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.UnscaledTime(), 0.1f);
    time.SetTimeScale(0);
    EXPECT_EQ(time.BeginFrame(1.0), 0);  // paused: no physics steps, and the frame is clamped
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), time.MaximumDeltaTime());
    time.SetTimeScale(1);
    EXPECT_EQ(time.BeginFrame(0.1), 5);  // 0.1 s of 0.02 s steps, none lost to rounding
}

namespace {
class DataOnly : public Recorder {
public:
    bool WantsFrameCalls() const override { return false; }
};
}  // namespace

TEST(Lifecycle, AComponentWithoutFrameCallsStillStarts) {
    std::vector<std::string> log;
    Scene scene;
    {
        auto build = scene.Build();
        scene.CreateGameObject("a").AddComponent<DataOnly>().log = &log;
    }
    scene.Step(0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

namespace {
// Records when its storage is made and when it wakes.
class StorageRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string label = "s";
    int field = 0;  // set by a builder
    int fieldSeenInReserve = -1;

    void ReserveStorage() override {
        fieldSeenInReserve = field;
        if (log) log->push_back(label + ".Reserve");
    }
    void Awake() override {
        if (log) log->push_back(label + ".Awake");
    }
};
}  // namespace

TEST(Lifecycle, StorageIsReservedOnceWhenBuiltAlsoForInactiveObjectsAndAlwaysBeforeAwake) {
    std::vector<std::string> log;
    Scene scene;
    StorageRecorder* shown = nullptr;
    GameObject* waiting = nullptr;
    {
        auto build = scene.Build();
        shown = &scene.CreateGameObject("shown").AddComponent<StorageRecorder>();
        shown->log = &log;
        shown->label = "a";
        shown->field = 7;
        waiting = &scene.CreateGameObject("waiting");
        waiting->SetActive(false);
        auto& later = waiting->AddComponent<StorageRecorder>();
        later.log = &log;
        later.label = "b";
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(shown->fieldSeenInReserve, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Reserve", "b.Reserve", "a.Awake"}));

    log.clear();
    waiting->SetActive(true);
    waiting->SetActive(false);
    waiting->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Awake"}));

    // Added to an inactive object outside a build: reserved as it is added, woken on activation.
    log.clear();
    GameObject& built = scene.CreateGameObject("built");
    built.SetActive(false);
    auto& c = built.AddComponent<StorageRecorder>();
    EXPECT_EQ(c.fieldSeenInReserve, 0);
    c.log = &log;
    built.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"s.Awake"}));
}
