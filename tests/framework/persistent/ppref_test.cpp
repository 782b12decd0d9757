// The shared value assets: reads, writes and clears with their change notification.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "framework/persistent/PPrefString.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

using namespace Quillon;

namespace {

// Per asset class: a default, another value, and how that other value sits in the store.
template <class P>
struct Values;
template <>
struct Values<PPrefInt> {
    // Each default below differs from its type's zero or empty value, so a read that lost the
    // default would be noticed.
    static std::int32_t Default() { return 5; }
    static std::int32_t Other() { return 7; }
};
template <>
struct Values<PPrefFloat> {
    static float Default() { return 0.5f; }
    // Like the default of 0.5, this is exact in binary, so it can be compared for equality after a
    // trip through the store.
    static float Other() { return 2.25f; }
};
template <>
struct Values<PPrefBool> {
    static bool Default() { return true; }
    static bool Other() { return false; }
};
template <>
struct Values<PPrefString> {
    static std::string Default() { return "five"; }
    static std::string Other() { return "seven"; }
};

// Runs each typed test once per asset class, with a new store and an unwritten key each time.
// Changes are collected only after Listen is called.
template <class P>
class EveryAsset : public ::testing::Test {
protected:
    using Data = typename P::ValueChangedData;
    Engine::MemoryStore store;
    // Must come after the store, which it is built on.
    P asset{store, "asset key", Values<P>::Default()};
    std::vector<Data> raised;
    void Listen() {
        asset.ValueChanged.Subscribe([this](Data d) { raised.push_back(d); });
    }
};

using Assets = ::testing::Types<PPrefInt, PPrefFloat, PPrefBool, PPrefString>;
TYPED_TEST_SUITE(EveryAsset, Assets);

}  // namespace

TYPED_TEST(EveryAsset, SetAndClearRaiseOnlyRealChangesWithOldAndNew) {
    using V = Values<TypeParam>;
    // The base class depends on the type parameter, so its members are found only through this.
    this->Listen();
    EXPECT_EQ(this->asset.Get(), V::Default());
    EXPECT_FALSE(this->store.HasKey("asset key"));

    this->asset.Set(V::Default());  // written, but the value read is the same
    EXPECT_TRUE(this->store.HasKey("asset key"));
    EXPECT_TRUE(this->raised.empty());

    this->asset.Set(V::Other());
    ASSERT_EQ(this->raised.size(), 1u);
    EXPECT_EQ(this->raised[0].oldValue, V::Default());
    EXPECT_EQ(this->raised[0].newValue, V::Other());
    this->asset.Set(V::Other());
    EXPECT_EQ(this->raised.size(), 1u);

    // Removing the key makes the read fall back to the default, which counts as a change from
    // Other to Default. Clearing again changes nothing and stays silent.
    this->asset.Clear();
    EXPECT_FALSE(this->store.HasKey("asset key"));
    ASSERT_EQ(this->raised.size(), 2u);
    EXPECT_EQ(this->raised[1].oldValue, V::Other());
    EXPECT_EQ(this->raised[1].newValue, V::Default());
    this->asset.Clear();
    EXPECT_EQ(this->raised.size(), 2u);
}

TYPED_TEST(EveryAsset, AFailingListenerIsLoggedAndTheOthersStillRun) {
    using V = Values<TypeParam>;
    std::vector<int> calls;
    this->asset.ValueChanged.Subscribe([&](auto) { calls.push_back(1); });
    this->asset.ValueChanged.Subscribe([&](auto) {
        calls.push_back(2);
        throw std::runtime_error("listener broke");
    });
    // A listener sees the value already written.
    this->asset.ValueChanged.Subscribe([&](auto) { calls.push_back(this->asset.Get() == V::Other() ? 3 : -3); });
    Engine::LogCapture log;
    this->asset.Set(V::Other());
    // The throw in the second listener stops neither the third one nor the write, and it is logged
    // as a single error.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("listener broke"));
    EXPECT_EQ(this->asset.Get(), V::Other());
}

TEST(PPrefInt, ReadsTheStoreEveryTimeAndConvertsImplicitly) {
    Engine::MemoryStore store;
    PPrefInt money(store, "money", 0);
    PPrefInt sameKey(store, "money", 0);  // another asset naming the same key
    money.Set(40);
    store.SetInt("money", 41);  // written behind the asset's back: nothing is cached
    const std::int32_t plain = money;
    EXPECT_EQ(plain, 41);
    // Both assets read 41 from the shared key, and the implicit conversion makes the sum 42.
    EXPECT_EQ(sameKey + 1, 42);
    store.SetFloat("money", 3.0f);  // another kind under the key reads the default
    EXPECT_EQ(money.Get(), 0);
}

// Stricter than PlayerPrefPersistent's Boolean: only 1 is true, so a stored 2 or -1 reads false
// even though the default is true.
TEST(PPrefBool, ReadsTrueOnlyForAStoredOne) {
    Engine::MemoryStore store;
    PPrefBool flag(store, "flag", true);
    EXPECT_TRUE(flag.Get());  // the default, passed as 1
    store.SetInt("flag", 2);
    EXPECT_FALSE(flag.Get());
    store.SetInt("flag", -1);
    EXPECT_FALSE(flag);
    std::vector<PPrefBool::ValueChangedData> raised;
    flag.ValueChanged.Subscribe([&](PPrefBool::ValueChangedData d) { raised.push_back(d); });
    flag.Set(true);
    EXPECT_EQ(store.GetInt("flag", 0), 1);
    // The old value is the -1 read as false, so setting true is a real change.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_FALSE(raised[0].oldValue);
    EXPECT_TRUE(raised[0].newValue);
    flag.Set(false);
    EXPECT_EQ(store.GetInt("flag", -9), 0);
}

TEST(PPrefString, AnEqualTextInAnotherObjectRaisesNothing) {
    Engine::MemoryStore store;
    PPrefString name(store, "name", "");
    // Set before the subscription, so this first change is not counted.
    name.Set("Grand Lodge");
    int raised = 0;
    name.ValueChanged.Subscribe([&](PPrefString::ValueChangedData) { ++raised; });
    const std::string copy = std::string("Grand ") + "Lodge";
    // Texts are compared by content, so an equal one from another object is no change, while the
    // trailing space below makes a new value.
    name.Set(copy);
    EXPECT_EQ(raised, 0);
    name.Set("Grand Lodge ");
    EXPECT_EQ(raised, 1);
    const std::string plain = name;
    EXPECT_EQ(plain, "Grand Lodge ");
}

// In IEEE arithmetic -0.0 == 0.0, so that write is no change. There is no tolerance either: a step
// as small as 1e-30 is raised.
TEST(PPrefFloat, NegativeZeroEqualsZeroAndRaisesNothing) {
    Engine::MemoryStore store;
    PPrefFloat volume(store, "volume", 0.0f);
    int raised = 0;
    volume.ValueChanged.Subscribe([&](PPrefFloat::ValueChangedData) { ++raised; });
    volume.Set(-0.0f);
    EXPECT_EQ(raised, 0);
    volume.Set(1e-30f);
    EXPECT_EQ(raised, 1);
}
