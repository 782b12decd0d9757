// Piles of items: splitting values into items, grid layout, flights, paying, collecting, pooling
// and the stored total, through the real scene and routines at a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"

using namespace Engine;
using IdleArcade::StuffBundleController;
using IdleArcade::StuffController;

namespace {

// Drives item piles and single item flights in a scene stepped by hand, so that each result falls
// on a known frame. A pile changes its total and its stored value at the moment of the call; the
// items then fly, rest in grid cells or return to a pool, and callbacks report when a batch is
// through. The fixture gives a test an empty store and a scene, MakePile adds piles to it, and the
// flight tests at the end use a bare scene with one item. Many checks come in pairs, once right
// after the call and once after stepping.
constexpr double kFrame = 1.0 / 60.0;

// Counts writes, so that "written only on change" can be checked.
class CountingStore : public MemoryStore {
public:
    int intWrites = 0;
    void SetInt(std::string_view key, std::int32_t value) override {
        ++intWrites;
        MemoryStore::SetInt(key, value);
    }
};

// The visual is a separate child object with its own renderer, which is where the swaying test
// looks for the material.
Prefab ItemTemplate() {
    return Prefab("Stack", [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Stack");
        auto& item = go.AddComponent<StuffController>();
        GameObject& visual = s.CreateGameObject("Visual", &go.transform());
        visual.AddComponent<ShapeRenderer>();
        item.visual = &visual;
        return go;
    });
}

Prefab GlowTemplate() {
    return Prefab("Glow", [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Glow");
        go.AddComponent<ParticleSystem>();  // plays on awake, as effects usually do
        return go;
    });
}

struct PileOptions {
    // Read as columns, rows and layers, so the default grid holds 2 * 3 * 4 = 24 items. Several
    // tests initialise this struct by position, so the order of its fields matters.
    glm::ivec3 size{2, 3, 4};
    glm::vec3 spacing{1, 1, 1};
    int grids = 1;
    bool isSave = true;
};

class StuffBundle : public ::testing::Test {
protected:
    // Declared before the scene, so the scene and the commit system that refers to the store are
    // destroyed first.
    CountingStore store;
    std::unique_ptr<Scene> scene;

    void SetUp() override { NewScene(); }

    // A new scene over an emptied store.
    void NewScene() {
        // The old scene goes first, so anything written during its teardown is wiped by the next
        // line. References to piles of the old scene are dead after this call.
        scene.reset();
        store = CountingStore{};
        scene = std::make_unique<Scene>(7);
        scene->AddSystem<StoreCommitSystem>(store);
    }

    // The name doubles as the pile's key in the store, so two saved piles in one test need
    // different names. The pile is complete when this returns, but it restores a stored total only
    // once a frame has been stepped.
    StuffBundleController& MakePile(const std::string& name = "Pile", PileOptions options = {},
                                     glm::vec3 position = glm::vec3(0)) {
        auto build = scene->Build();
        GameObject& go = scene->CreateGameObject(name);
        go.transform().SetPosition(position);
        auto& pile = go.AddComponent<StuffBundleController>();
        pile.stuffStackTemplate = ItemTemplate();
        pile.isSave = options.isSave;
        for (int i = 0; i < options.grids; ++i) {
            GameObject& grid = scene->CreateGameObject("Grid" + std::to_string(i), &go.transform());
            // Grids stand 10 units apart, so items of one do not overlap those of the next with
            // the small sizes used here.
            grid.transform().SetLocalPosition(glm::vec3(10.0f * static_cast<float>(i), 0, 0));
            StuffBundleController::SubBundle sub;
            sub.bundleDirectionObject = &grid.transform();
            sub.size = options.size;
            sub.spacing = options.spacing;
            pile.subBundleList.push_back(std::move(sub));
        }
        return pile;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(kFrame);
    }
    // Steps until the predicate holds; fails after `limit` frames.
    template <class F>
    int StepUntil(F done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
        }
        ADD_FAILURE() << "condition not reached in " << limit << " frames";
        return limit;
    }

    static std::vector<int> Values(const StuffBundleController::SubBundle& grid) {
        std::vector<int> out;
        // An empty entry in the list shows up as -1, which no expected list contains.
        for (const auto& item : grid.stuffList) out.push_back(item ? item->value : -1);
        return out;
    }
    static int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// 155 holds three whole stacks of 50, and the 5 left over go to the first item, giving 55, 50, 50.
// Total, event and stored value are already final when the call returns; landing affects just the
// batch callback and the permission to collect.
TEST_F(StuffBundle, Adding155ThrowsThreeItemsAndRaisesTheTotalBeforeAnyLands) {
    auto& pile = MakePile();
    Step();
    int totalEvents = 0, collectEvents = 0, callbacks = 0;
    pile.OnTotalValueChanged.Subscribe([&] { ++totalEvents; });
    pile.OnCanCollectChanged.Subscribe([&] { ++collectEvents; });

    pile.AddStuffStack(glm::vec3(5, 0, 5), 155, [&] { ++callbacks; });

    EXPECT_EQ(pile.TotalValue(), 155);
    EXPECT_EQ(totalEvents, 1);
    EXPECT_EQ(store.GetInt("Pile", 0), 155);
    EXPECT_EQ(Values(pile.subBundleList[0]), (std::vector<int>{55, 50, 50}));
    EXPECT_TRUE(pile.IsAddingStuff());
    EXPECT_FALSE(pile.CanCollect());
    EXPECT_EQ(callbacks, 0);

    StepUntil([&] { return callbacks > 0; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(pile.IsAddingStuff());
    EXPECT_TRUE(pile.CanCollect());
    EXPECT_EQ(collectEvents, 1);  // set once, raised once
    // Each landed on its own cell and rests under the bundle's object again.
    const auto& grid = pile.subBundleList[0];
    for (int n = 0; n < 3; ++n) {
        ExpectNear(grid.stuffList[n]->transform().Position(), grid.bundleDirectionObject->TransformPoint(grid.CellLocalPosition(n)));
        EXPECT_EQ(grid.stuffList[n]->transform().Parent(), &pile.transform());
    }
    // Half a second more would reveal a callback made for each item instead of once for the batch.
    Step(30);
    EXPECT_EQ(callbacks, 1);
}

// The number of items is the value divided by 50, rounded down but at least 1, and the first item
// takes the remainder. So 99 makes one item of 99, and 230 makes four, the first worth 50 + 30 =
// 80. Adding and placing at once have to split alike.
TEST_F(StuffBundle, ItemsOfABatchAlwaysAddUpToTheValueAdded) {
    // A value below one stack makes one item of exactly that value, so no money appears on the way.
    struct Case {
        int value;
        std::vector<int> items;
    };
    const std::vector<Case> cases = {
        {1, {1}}, {20, {20}}, {49, {49}}, {50, {50}}, {99, {99}}, {100, {50, 50}}, {101, {51, 50}}, {230, {80, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        NewScene();
        // Saving is off, so the stored total plays no part in how these piles are filled.
        const PileOptions unsaved{{2, 3, 4}, {1, 1, 1}, 1, false};
        auto& added = MakePile("Added", unsaved);
        auto& placed = MakePile("Placed", unsaved);
        Step();
        added.AddStuffStack(glm::vec3(3, 0, 0), c.value);
        placed.SetStuffStackImmediately(c.value);
        EXPECT_EQ(Values(added.subBundleList[0]), c.items);
        EXPECT_EQ(Values(placed.subBundleList[0]), c.items);
        EXPECT_EQ(Sum(Values(added.subBundleList[0])), c.value);
    }
}

TEST_F(StuffBundle, GridCellsFillColumnsThenRowsThenLayersThroughTheDirectionObject) {
    // The three spacings differ, so a mix-up of axes would change the positions checked below.
    auto& pile = MakePile("Pile", PileOptions{{2, 3, 4}, {1.5f, 2.0f, 0.25f}});
    auto& grid = pile.subBundleList[0];
    // A turned and scaled direction object makes a forgotten part of the transform visible.
    grid.bundleDirectionObject->SetLocalRotation(Math::Euler(0, 90, 0));
    grid.bundleDirectionObject->SetLocalScale(glm::vec3(2));
    Step();
    EXPECT_EQ(grid.Capacity(), 24);
    // n -> (column, row, layer): local (spacing.x * column, spacing.z * layer, spacing.y * row)
    ExpectNear(grid.CellLocalPosition(0), glm::vec3(0, 0, 0));
    ExpectNear(grid.CellLocalPosition(1), glm::vec3(1.5f, 0, 0));
    ExpectNear(grid.CellLocalPosition(2), glm::vec3(0, 0, 2.0f));
    ExpectNear(grid.CellLocalPosition(5), glm::vec3(1.5f, 0, 4.0f));
    ExpectNear(grid.CellLocalPosition(6), glm::vec3(0, 0.25f, 0));  // the 7th item starts layer 1
    // For n = 23 the column is 23 % 2 = 1, the row is 11 % 3 = 2 and the layer is 23 / 6 = 3. That
    // gives x = 1.5 * 1, z = 2.0 * 2 and y = 0.25 * 3.
    ExpectNear(grid.CellLocalPosition(23), glm::vec3(1.5f, 0.75f, 4.0f));

    pile.SetStuffStackImmediately(50 * 7);
    ASSERT_EQ(grid.GetStuffListCount(), 7);
    // Position, rotation and scale of the direction object all apply, and items take its rotation.
    const glm::vec3 expected = grid.bundleDirectionObject->TransformPoint(glm::vec3(0, 0.25f, 0));
    ExpectNear(grid.stuffList[6]->transform().Position(), expected);
    EXPECT_NEAR(Math::Angle(grid.stuffList[6]->transform().Rotation(), grid.bundleDirectionObject->Rotation()), 0, 1e-2f);
    // With seven items in place, the next free cell is number 7, counted from 0.
    ExpectNear(grid.GetNextStuffPosition(), grid.bundleDirectionObject->TransformPoint(grid.CellLocalPosition(7)));
}

TEST_F(StuffBundle, ItemsBeyondEveryGridFlyAboveTheLastAndGoBackToThePool) {
    // Two grids of two cells each, so four items of 50 fill the pile completely.
    auto& pile = MakePile("Pile", PileOptions{{1, 1, 2}, {1, 1, 1}, 2});
    Step();
    pile.SetStuffStackImmediately(200);  // fills both grids (2 + 2)
    ASSERT_EQ(pile.ListedStuffCount(), 4);
    EXPECT_TRUE(pile.GetNextSubBundle() == &pile.subBundleList.back());

    bool landed = false;
    pile.AddStuffStack(glm::vec3(0, 0, 8), 100, [&] { landed = true; });
    EXPECT_EQ(pile.TotalValue(), 300);
    // The total takes the full 100 although neither item finds a cell, so the value of a pile can
    // be larger than the sum of its listed items.
    EXPECT_EQ(pile.ListedStuffCount(), 4);
    EXPECT_TRUE(pile.IsAddingStuff());
    StepUntil([&] { return landed; });
    EXPECT_EQ(pile.ListedStuffCount(), 4);
    EXPECT_EQ(pile.PoolSize(), 2u);  // both shown in flight, then pooled
    EXPECT_EQ(pile.TotalValue(), 300);

    // A huge value throws no more than the grids could hold, and still calls back.
    landed = false;
    // Split by 50 this would be 40 million items, but the number thrown is limited by the capacity
    // of the grids. The resulting 2,000,000,300 still fits a 32-bit int, whose limit is
    // 2,147,483,647.
    pile.AddStuffStack(glm::vec3(0, 0, 8), 2'000'000'000, [&] { landed = true; });
    EXPECT_LE(scene->FindObjectsOfType<StuffController>(true).size(), 4u + 4u);  // listed + one pile's worth
    StepUntil([&] { return landed; });
    EXPECT_EQ(pile.TotalValue(), 2'000'000'300);
}

// The number of items thrown is the payment divided by the average item value. With 300 in 6 items
// the average is 50, so 100 throws two. With 200 in 4 items a payment of 20 comes to no whole
// item, so a spare is used and the pile keeps its four.
TEST_F(StuffBundle, PayingThrowsItemsByTheAverageValueOrOneSpare) {
    auto& pile = MakePile();
    GameObject& slot = scene->CreateGameObject("Slot");
    slot.transform().SetPosition(glm::vec3(6, 0, 0));
    slot.transform().SetRotation(Math::Euler(0, 45, 0));
    Step();
    pile.SetStuffStackImmediately(300);
    ASSERT_EQ(pile.ListedStuffCount(), 6);

    bool paid = false;
    pile.ThrowStuffTo(100, slot.transform().Position(), &slot.transform(), [&] { paid = true; });
    EXPECT_EQ(pile.TotalValue(), 200);
    EXPECT_EQ(pile.ListedStuffCount(), 4);
    EXPECT_FALSE(paid);
    StepUntil([&] { return paid; });
    EXPECT_EQ(pile.PoolSize(), 2u);

    // Worth less than one item: the pile keeps its items, one spare flies, the callback is at once.
    paid = false;
    pile.ThrowStuffTo(20, slot.transform().Position(), &slot.transform(), [&] { paid = true; });
    // Checked without a step in between: the caller is told before the spare has landed, unlike in
    // the first payment.
    EXPECT_TRUE(paid);
    EXPECT_EQ(pile.TotalValue(), 180);
    EXPECT_EQ(pile.ListedStuffCount(), 4);
    EXPECT_EQ(pile.PoolSize(), 1u);  // the spare came from the pool and is flying
    StepUntil([&] { return pile.PoolSize() == 2u; });
    EXPECT_EQ(pile.ListedStuffCount(), 4);
}

// The total is not held at zero: paying 500 from 100 leaves -400. A caller that must not overdraw
// has to check the amount first, because the pile carries out the payment and reports it done.
TEST_F(StuffBundle, APaymentAlwaysCallsBackEvenWhenThePileRunsOutOfItems) {
    struct Case {
        const char* what;
        int placed;
        int paid;
        int listedAfter;
    };
    const std::vector<Case> cases = {
        {"more than the pile shows", 100, 500, 0},
        {"from an empty pile", 0, 100, 0},
        {"nothing", 100, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewScene();
        auto& pile = MakePile();
        Step();
        pile.SetStuffStackImmediately(c.placed);
        int calls = 0;
        pile.ThrowStuffTo(c.paid, glm::vec3(4, 0, 0), nullptr, [&] { ++calls; });
        StepUntil([&] { return calls > 0; });
        // A further second of frames would show a second callback.
        Step(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(pile.TotalValue(), c.placed - c.paid);
        EXPECT_EQ(pile.ListedStuffCount(), c.listedAfter);
    }
}

// Listed items belong to the pile from the moment they are thrown, so other operations can take
// them in flight. The batch that brought them still waits for them, and its callback runs once
// even though they never reach their cells.
TEST_F(StuffBundle, AnItemTakenWhileFlyingInStillCountsForItsBatchCallback) {
    auto& pile = MakePile();
    Step();
    int added = 0, paid = 0;
    // Starting 20 units away keeps the items in the air while the next calls are made.
    pile.AddStuffStack(glm::vec3(0, 0, 20), 100, [&] { ++added; });
    ASSERT_EQ(pile.ListedStuffCount(), 2);
    // Both items are listed but still in the air: a payment takes them on their way.
    pile.ThrowStuffTo(100, glm::vec3(-5, 0, 0), nullptr, [&] { ++paid; });
    EXPECT_EQ(pile.ListedStuffCount(), 0);
    EXPECT_FALSE(pile.IsAddingStuff());
    StepUntil([&] { return added > 0 && paid > 0; });
    Step(60);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(pile.TotalValue(), 0);

    // The same for a collection and for RemoveAll.
    added = 0;
    int reported = 0;
    pile.AddStuffStack(glm::vec3(0, 0, 20), 150, [&] { ++added; });
    pile.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reported += v; });
    // 150 makes three items, fewer than the five of one step, so the whole collection is reported
    // inside the call.
    EXPECT_EQ(reported, 150);
    pile.AddStuffStack(glm::vec3(0, 0, 20), 80, [&] { ++added; });
    pile.RemoveAll();
    StepUntil([&] { return added == 2; });
    EXPECT_EQ(pile.TotalValue(), 0);
}

// 610 holds twelve stacks with 10 left over, so the bottom item is worth 60 and is reported last.
// The interval of 0.01 s is shorter than a frame of 1/60 s, so another group of up to five goes on
// each frame: 5 in the call, then 10, then 12.
TEST_F(StuffBundle, CollectingTakesFivePerStepAndReportsEachItemsValue) {
    auto& pile = MakePile();
    Step();
    pile.SetStuffStackImmediately(610);  // 12 items: 60 then eleven of 50
    ASSERT_EQ(pile.ListedStuffCount(), 12);
    std::vector<int> reports;
    std::vector<glm::vec3> positions;
    const glm::vec3 top = pile.subBundleList[0].stuffList.back()->transform().Position();

    pile.CollectStuffGradually(5, 0.01f, [&](const glm::vec3& p, int v) {
        reports.push_back(v);
        positions.push_back(p);
    });
    // The visible total drops to 0 at once, while the stored value follows the reports: 610 - 250
    // = 360 is still owed.
    EXPECT_EQ(pile.TotalValue(), 0);
    EXPECT_FALSE(pile.CanCollect());
    EXPECT_EQ(reports.size(), 5u);
    // What has not been handed over yet is still stored with the pile.
    EXPECT_EQ(store.GetInt("Pile", -1), 610 - 250);
    ExpectNear(positions.front(), top);  // taken from the top down
    Step();
    EXPECT_EQ(reports.size(), 10u);
    Step();
    EXPECT_EQ(reports.size(), 12u);
    EXPECT_EQ(reports.back(), 60);
    EXPECT_EQ(Sum(reports), 610);
    EXPECT_EQ(store.GetInt("Pile", -1), 0);
    EXPECT_EQ(pile.PoolSize(), 12u);
    Step(10);
    EXPECT_EQ(reports.size(), 12u);
}

TEST_F(StuffBundle, RestartingACollectionOrOverfillingThePileLosesNoMoney) {
    auto& pile = MakePile();
    Step();
    pile.SetStuffStackImmediately(600);
    int reported = 0;
    pile.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reported += v; });
    EXPECT_EQ(reported, 250);
    // Starting again before the first collection is through must pick up the 350 it still owed.
    // Both callbacks add to the same sum, so the test does not care which of them receives it.
    pile.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reported += v; });
    StepUntil([&] { return pile.ListedStuffCount() == 0; });
    Step(5);
    EXPECT_EQ(reported, 600);
    EXPECT_EQ(pile.PendingCollectValue(), 0);

    // Value beyond what the grids show is paid with the last item instead of vanishing.
    NewScene();
    auto& small = MakePile("Small", PileOptions{{1, 1, 2}});
    Step();
    // Two cells can show two items of 50, so 400 of the 500 has no item of its own and is reported
    // separately at the end.
    small.SetStuffStackImmediately(500);
    ASSERT_EQ(small.ListedStuffCount(), 2);
    std::vector<int> reports;
    small.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reports.push_back(v); });
    EXPECT_EQ(reports, (std::vector<int>{50, 50, 400}));

    // A collection cut short by deactivation hands what it still owed back to the pile.
    NewScene();
    auto& cut = MakePile("Cut");
    Step();
    cut.SetStuffStackImmediately(600);
    reported = 0;
    cut.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reported += v; });
    // Five items worth 250 were handed over inside the call. The other 350 return to the total and
    // the store, so a later collection can still fetch them.
    cut.gameObject().SetActive(false);
    EXPECT_EQ(reported + cut.TotalValue(), 600);
    EXPECT_EQ(store.GetInt("Cut", 0), 350);
    EXPECT_TRUE(cut.CanCollect());
}

// With the last argument true, reporting an item is not the end of it: its value stays stored
// until ConfirmCollectedArrival is called. The stored number is the total plus what is pending
// plus what is in flight, here 0 + 50 + 250 = 300 after the call.
TEST_F(StuffBundle, ACollectionThatConfirmsArrivalsKeepsTheValueStoredUntilItHasArrived) {
    auto& pile = MakePile();
    Step();
    pile.SetStuffStackImmediately(300);  // 6 items of 50
    std::vector<int> reports;
    pile.CollectStuffGradually(5, 0.01f, [&](const glm::vec3&, int v) { reports.push_back(v); }, true);
    EXPECT_EQ(pile.TotalValue(), 0);
    EXPECT_EQ(pile.CollectedInFlight(), 250);
    EXPECT_EQ(pile.PendingCollectValue(), 50);
    EXPECT_EQ(store.GetInt("Pile", -1), 300);  // nothing has arrived anywhere yet
    Step();
    EXPECT_EQ(Sum(reports), 300);
    EXPECT_EQ(store.GetInt("Pile", -1), 300);

    // New money paid in meanwhile adds to what is stored; arrivals take theirs off.
    pile.AddStuffStack(glm::vec3(0, 0, 4), 40);
    // The 40 counts as the pile's new total, on top of the 300 still on its way.
    EXPECT_EQ(store.GetInt("Pile", -1), 340);
    for (int v : reports) pile.ConfirmCollectedArrival(v);
    EXPECT_EQ(pile.CollectedInFlight(), 0);
    EXPECT_EQ(store.GetInt("Pile", -1), 40);
    // The amount in flight is already 0, so a surplus confirmation must not eat into the 40 that
    // belongs to the pile.
    pile.ConfirmCollectedArrival(50);  // more than is on its way: nothing below the total
    EXPECT_EQ(store.GetInt("Pile", -1), 40);
}

// Incoming value follows the batches and not the items. It goes down when a batch calls back or is
// stopped, and not when its items are removed.
TEST_F(StuffBundle, IncomingValueCountsEveryBatchUntilItsCallbackRuns) {
    auto& pile = MakePile();
    Step();
    int called = 0;
    pile.AddStuffStack(glm::vec3(0, 0, 10), 120, [&] { ++called; });
    // The two batches start 10 and 20 units away, so they arrive at different times and each needs
    // its own account.
    pile.AddStuffStack(glm::vec3(0, 0, 20), 30, [&] { ++called; });
    EXPECT_EQ(pile.IncomingValue(), 150);
    // Taken away on their way, the items still count until their batch calls back.
    pile.RemoveAll();
    EXPECT_EQ(pile.IncomingValue(), 150);
    StepUntil([&] { return called == 2; });
    EXPECT_EQ(pile.IncomingValue(), 0);

    // A batch stopped by deactivation never calls back and is no longer incoming.
    pile.AddStuffStack(glm::vec3(0, 0, 20), 70, [&] { ++called; });
    EXPECT_EQ(pile.IncomingValue(), 70);
    pile.gameObject().SetActive(false);
    EXPECT_EQ(pile.IncomingValue(), 0);
}

TEST_F(StuffBundle, RemoveAllEmptiesThePileButLeavesCanCollect) {
    auto& pile = MakePile();
    Step();
    pile.SetStuffStackImmediately(250);
    int events = 0;
    pile.OnTotalValueChanged.Subscribe([&] { ++events; });
    pile.RemoveAll();
    EXPECT_EQ(pile.TotalValue(), 0);
    // One event for the whole change, not one for each of the five items.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(pile.ListedStuffCount(), 0);
    EXPECT_EQ(pile.PoolSize(), 5u);
    EXPECT_TRUE(pile.CanCollect());
    // Items come back from the pool, not from the template.
    const std::size_t objects = scene->ObjectCount();
    pile.SetStuffStackImmediately(250);
    EXPECT_EQ(scene->ObjectCount(), objects);
    EXPECT_EQ(pile.PoolSize(), 0u);
}

TEST_F(StuffBundle, TheTotalIsStoredOnlyOnChangeAndRebuildsThePileAtStart) {
    store.SetInt("Pile", 230);
    // The line above went through the same counter, so it is cleared before the pile exists.
    store.intWrites = 0;
    auto& pile = MakePile();
    Step();
    EXPECT_EQ(pile.TotalValue(), 230);
    EXPECT_EQ(Values(pile.subBundleList[0]), (std::vector<int>{80, 50, 50, 50}));
    EXPECT_TRUE(pile.CanCollect());
    // Whatever the restore wrote is taken as the baseline, and the calls below are measured
    // against it.
    const int writes = store.intWrites;

    pile.SetStuffStackImmediately(230);  // the present total
    // Zero and negative values are ignored and do not empty the pile, which is why four items are
    // still listed afterwards. Emptying it is the job of RemoveAll.
    pile.SetStuffStackImmediately(0);
    pile.SetStuffStackImmediately(-5);
    pile.AddStuffStack(glm::vec3(0), 0);
    EXPECT_EQ(store.intWrites, writes);
    EXPECT_EQ(pile.ListedStuffCount(), 4);

    // Unsaved piles never touch the store.
    auto& loose = MakePile("Loose", PileOptions{{2, 3, 4}, {1, 1, 1}, 1, false});
    Step();
    loose.SetStuffStackImmediately(500);
    EXPECT_FALSE(store.HasKey("Loose"));
}

// An inactive pile has no flights to wait for, so both callbacks run inside the call and no frame
// is stepped. The amounts still change as usual: 120 - 20 = 100.
TEST_F(StuffBundle, AnInactivePileKeepsTheValueAndStillCallsBack) {
    auto& pile = MakePile();
    Step();
    pile.gameObject().SetActive(false);
    int calls = 0;
    pile.AddStuffStack(glm::vec3(0), 120, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pile.TotalValue(), 120);
    pile.ThrowStuffTo(20, glm::vec3(0), nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(pile.TotalValue(), 100);
}

TEST(StuffFlight, LandsOneFrameAfterItsEndFollowingAMovingParent) {
    Scene scene(3);
    // Three levels of parents make it possible to tell apart where the item flies, directly under
    // the level, and where it returns, under its home.
    GameObject& level = scene.CreateGameObject("Level");
    GameObject& home = scene.CreateGameObject("Home", &level.transform());
    GameObject& item = scene.CreateGameObject("Item", &home.transform());
    auto& stuff = item.AddComponent<StuffController>();
    stuff.xzSpeed = 10;
    GameObject& carrier = scene.CreateGameObject("Carrier");
    carrier.transform().SetPosition(glm::vec3(10, 0, 0));
    carrier.transform().SetRotation(Math::Euler(0, 90, 0));
    scene.Step(kFrame);

    int landedAt = -1;
    // Declared outside the loop because the landing callback records its value at that moment.
    int frame = 0;
    float highest = 0;
    stuff.Throw(&carrier.transform(), glm::vec3(10, 1, 0), &carrier.transform(), [&] { landedAt = frame; });
    EXPECT_EQ(item.transform().Parent(), &level.transform());  // flies free of its parent's layout
    for (frame = 1; frame <= 120 && landedAt < 0; ++frame) {
        // The carrier moves by (2, 0, 2) in mid-flight. The target lies 1 above it, so the landing
        // point moves from (10, 1, 0) to (12, 1, 2).
        if (frame == 30) carrier.transform().SetPosition(glm::vec3(12, 0, 2));
        scene.Step(kFrame);
        highest = std::max(highest, item.transform().Position().y);
    }
    // 10 units at 10 per second: one second of frames, then one more frame to land.
    EXPECT_GE(landedAt, 60);
    EXPECT_LE(landedAt, 62);
    ExpectNear(item.transform().Position(), glm::vec3(12, 1, 2));
    EXPECT_EQ(item.transform().Parent(), &home.transform());
    EXPECT_NEAR(Math::Angle(item.transform().Rotation(), carrier.transform().Rotation()), 0, 0.1f);
    EXPECT_GT(highest, 3.0f);  // the arc rises by about a third of the distance at its middle
}

// Both cases break the usual time of distance divided by speed. Straight up, the horizontal
// distance is 0 and so is the time; with speed 0 and 3 units to go, the division has no usable
// result. Either way the item has to arrive and call back.
TEST(StuffFlight, AThrowStraightUpOrWithoutSpeedLandsOnTheNextFrame) {
    for (float speed : {10.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        Scene scene(3);
        GameObject& item = scene.CreateGameObject("Item");
        auto& stuff = item.AddComponent<StuffController>();
        stuff.xzSpeed = speed;
        item.transform().SetPosition(glm::vec3(0, 0, speed == 0 ? 3.0f : 0.0f));
        scene.Step(kFrame);
        bool landed = false;
        stuff.Throw(nullptr, glm::vec3(0, 5, 0), nullptr, [&] { landed = true; });
        // Even a flight of no length does not call back inside Throw, so a caller can finish its
        // own work first.
        EXPECT_FALSE(landed);
        scene.Step(kFrame);
        EXPECT_TRUE(landed);
        ExpectNear(item.transform().Position(), glm::vec3(0, 5, 0));
    }
}

TEST(StuffFlight, SpinningTurnsByItsSpeedEachFrameUntilAThrowReplacesIt) {
    Scene scene(3);
    GameObject& item = scene.CreateGameObject("Item");
    auto& stuff = item.AddComponent<StuffController>();
    stuff.rotationSpeed = 10;
    item.transform().SetPosition(glm::vec3(1, 2, 3));
    stuff.AutoRotate();
    scene.Step(0.5);
    scene.Step(0.01);  // the step does not depend on frame time
    // Three turns of 10 degrees: one made by AutoRotate itself and one for each step, although the
    // steps last 0.5 s and 0.01 s.
    EXPECT_NEAR(Math::EulerAngles(item.transform().Rotation()).y, 30, 1e-3f);
    ExpectNear(item.transform().Position(), glm::vec3(1, 2, 3));
    bool landed = false;
    stuff.Throw(nullptr, glm::vec3(1, 2, 3), nullptr, [&] { landed = true; });
    scene.Step(kFrame);
    EXPECT_TRUE(landed);
    // Read after the landing, so a difference on the next frame could only mean that the spinning
    // had gone on.
    const glm::quat still = item.transform().Rotation();
    scene.Step(kFrame);
    EXPECT_NEAR(Math::Angle(item.transform().Rotation(), still), 0, 1e-3f);
}

TEST_F(StuffBundle, AGridGlowsWhileItHoldsItemsButNotForItemsRestoredAtStart) {
    store.SetInt("Pile", 230);
    // The outer build guard spans MakePile and the two assignments, so the glow settings are in
    // place before the pile starts. The lambda names a reference as its return type because a
    // plain one would return a copy.
    auto& pile = [&]() -> StuffBundleController& {
        auto build = scene->Build();
        auto& made = MakePile("Pile", PileOptions{{2, 1, 1}, {1, 1, 1}, 2});
        made.isHighLightMoney = true;
        made.moneyHighlightFX = GlowTemplate();
        return made;
    }();
    Step();
    auto& first = pile.subBundleList[0];
    auto& second = pile.subBundleList[1];
    ASSERT_TRUE(first.moneyHighLightFX && second.moneyHighLightFX);
    EXPECT_EQ(first.moneyHighLightFX->transform().Parent(), first.bundleDirectionObject.Get());
    ASSERT_EQ(pile.ListedStuffCount(), 4);
    // The template plays by itself when created, so a silent effect here means that the pile has
    // stopped it. Both grids do hold items, as 230 makes four items for four cells.
    EXPECT_FALSE(first.moneyHighLightFX->IsPlaying());
    EXPECT_FALSE(second.moneyHighLightFX->IsPlaying());

    // Four items fit into one step of five, so the pile is empty before the new items are added.
    // An empty callback is accepted.
    pile.CollectStuffGradually(5, 0.01f, {});
    pile.AddStuffStack(glm::vec3(0, 0, 6), 150);  // 2 items fill the first grid, 1 starts the second
    EXPECT_FALSE(first.moneyHighLightFX->IsPlaying());  // not before they land
    StepUntil([&] { return !pile.IsAddingStuff(); });
    EXPECT_TRUE(first.moneyHighLightFX->IsPlaying());
    EXPECT_TRUE(second.moneyHighLightFX->IsPlaying());

    // The average is 150 / 3 = 50, so one item leaves, and it is taken from the last grid that
    // holds any.
    pile.ThrowStuffTo(50, glm::vec3(-4, 0, 0), nullptr, {});  // empties the second grid
    EXPECT_FALSE(second.moneyHighLightFX->IsPlaying());
    EXPECT_TRUE(first.moneyHighLightFX->IsPlaying());
    pile.RemoveAll();
    EXPECT_FALSE(first.moneyHighLightFX->IsPlaying());
}

// All items share one material, so the pile bends them together by setting an amplitude and a
// direction on it.
TEST_F(StuffBundle, AMovingPileSwaysThroughItsMaterial) {
    auto material = std::make_shared<Material>();
    auto& pile = [&]() -> StuffBundleController& {
        auto build = scene->Build();
        auto& made = MakePile();
        made.usingSwingingEffect = true;
        made.swingingMat = material;
        return made;
    }();
    Step();
    pile.SetStuffStackImmediately(100);
    for (const auto& item : pile.subBundleList[0].stuffList) {
        EXPECT_EQ(item->visual->GetComponent<ShapeRenderer>()->SharedMaterial(), material);
    }
    Step(10);
    // The fallback of -1 separates an amplitude that was set to 0 from one that was never set.
    EXPECT_NEAR(material->GetFloat("_Amplitude", -1), 0, 1e-6f);

    // Carried along +X, the items trail behind: they bend towards +X of the grid, turned a quarter
    // round the z axis for the material.
    for (int i = 0; i < 10; ++i) {
        // 0.1 units a frame for ten frames is a steady 6 units a second, enough to build up a
        // clear bend.
        pile.transform().Translate(glm::vec3(0.1f, 0, 0));
        Step();
    }
    EXPECT_GT(material->GetFloat("_Amplitude"), 0.0f);
    const glm::vec4 direction = material->GetVector("_DirectionVector");
    EXPECT_NEAR(direction.x, 0, 1e-3f);
    // A quarter turn round z takes +X to +Y, so the vector is expected along y with nothing left
    // in x.
    EXPECT_NEAR(direction.y, 1, 1e-3f);
    EXPECT_NEAR(direction.w, 0, 1e-6f);

    // Ten seconds of frames; the bend fades over time and does not stop with the carrier.
    Step(600);  // settles once the carrier stands still
    EXPECT_LT(material->GetFloat("_Amplitude"), 1e-3f);
}
