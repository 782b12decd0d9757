#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "utils/ListExt.h"
#include "utils/ObjectPooling.h"

namespace Quillon::Utils {
namespace {

// Records every hook call in order, as "hook:id".
struct PoolFixture : ::testing::Test {
    std::vector<std::string> calls;
    int made = 0;

    ObjectPooling<int> MakePool() {
        return ObjectPooling<int>([this] { return ++made; }, [this](int v) { calls.push_back("destroy:" + std::to_string(v)); },
                                  [this](int v) { calls.push_back("reset:" + std::to_string(v)); },
                                  [this](int v) { calls.push_back("in:" + std::to_string(v)); },
                                  [this](int v) { calls.push_back("out:" + std::to_string(v)); });
    }
};

TEST_F(PoolFixture, FirstGetMakesTenAndHandsOutTheLastMade) {
    auto pool = MakePool();
    const int got = pool.Get();
    EXPECT_EQ(made, 10);
    EXPECT_EQ(got, 10);  // last in, first out
    EXPECT_EQ(pool.IdleCount(), 9);
    // Each made object went in (hook, reset); the one handed out was reset again and told it leaves.
    ASSERT_EQ(calls.size(), 22u);
    EXPECT_EQ(calls[0], "in:1");
    EXPECT_EQ(calls[1], "reset:1");
    EXPECT_EQ(calls[20], "reset:10");
    EXPECT_EQ(calls[21], "out:10");
}

TEST_F(PoolFixture, ReturnedObjectsComeBackBeforeNewOnesAreMade) {
    auto pool = MakePool();
    pool.SetPregenerateOffset(2);
    const int a = pool.Get();
    const int b = pool.Get();
    EXPECT_EQ(made, 2);
    pool.Add(a);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(made, 2);
    EXPECT_NE(pool.Get(), b);  // empty again: a refill of 2
    EXPECT_EQ(made, 4);
}

TEST_F(PoolFixture, PregenerateOffsetIgnoresZeroAndNegatives) {
    auto pool = MakePool();
    pool.SetPregenerateOffset(3);
    pool.SetPregenerateOffset(0);
    pool.SetPregenerateOffset(-4);
    EXPECT_EQ(pool.PregenerateOffset(), 3);
    pool.Get();
    EXPECT_EQ(made, 3);
}

TEST_F(PoolFixture, DestroyPoolDestroysIdleObjectsFromTheTopDown) {
    auto pool = MakePool();
    pool.SetPregenerateOffset(3);
    const int out = pool.Get();  // 3 handed out, 1 and 2 idle
    calls.clear();
    pool.DestroyPool();
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy:2", "destroy:1"}));
    EXPECT_EQ(out, 3);
    EXPECT_EQ(pool.IdleCount(), 0);
}

TEST(ObjectPooling, WorksWithoutOptionalHooks) {
    int made = 0;
    ObjectPooling<std::shared_ptr<int>> pool([&] { return std::make_shared<int>(++made); }, {});
    auto first = pool.Get();
    ASSERT_TRUE(first);
    pool.Add(first);
    EXPECT_EQ(pool.Get(), first);
    pool.DestroyPool();  // no destroy method: the objects are just dropped
}

TEST(ListExt, ShufflesInPlaceKeepingTheElements) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const auto before = list;
        ListExt::Shuffle(list);
        EXPECT_EQ(list, before);
    }
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[static_cast<std::size_t>(i)] = i;
    Engine::Random random(7);
    ListExt::Shuffle(list, random);
    auto sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    int inPlace = 0;
    for (int i = 0; i < 50; ++i) inPlace += list[static_cast<std::size_t>(i)] == i;
    EXPECT_LT(inPlace, 10);  // 50 elements left mostly where they were would not be a shuffle
}

TEST(ListExt, EveryPositionCanReceiveEveryElement) {
    // Fisher-Yates reaches every arrangement; a classic off-by-one (k in [0, n-1)) never leaves an
    // element in place at the top position.
    Engine::Random random(3);
    int lastStayed = 0;
    for (int run = 0; run < 400; ++run) {
        std::vector<int> list = {0, 1, 2, 3};
        ListExt::Shuffle(list, random);
        lastStayed += list[3] == 3;
    }
    EXPECT_GT(lastStayed, 50);
    EXPECT_LT(lastStayed, 150);
}

}  // namespace
}  // namespace Quillon::Utils
