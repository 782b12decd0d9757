// The code-side persistent values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/persistent/PlayerPrefPersistent.h"
#include "platform/store/MemoryStore.h"

using namespace Quillon;
using P = PlayerPrefPersistent;

// Key and default can each be a plain value or a function, which makes four constructors. A write
// through c shows in the others because each read goes to the store.
TEST(PlayerPrefPersistent, EveryConstructorReadsAndWritesTheSameValue) {
    Engine::MemoryStore store;
    std::function<std::string()> key = [] { return std::string("PLAYER_ACHIEVED_LEVEL"); };
    std::function<std::int32_t()> none = [] { return -1; };
    P::Int a(store, "PLAYER_ACHIEVED_LEVEL", -1);
    P::Int b(store, "PLAYER_ACHIEVED_LEVEL", none);
    P::Int c(store, key, -1);
    P::Int d(store, key, none);
    for (const P::Int* v : {&a, &b, &c, &d}) EXPECT_EQ(v->Value(), -1);
    c.SetValue(3);
    for (const P::Int* v : {&a, &b, &c, &d}) EXPECT_EQ(v->Value(), 3);
    EXPECT_EQ(store.GetInt("PLAYER_ACHIEVED_LEVEL", 0), 3);
}

TEST(PlayerPrefPersistent, KeyAndDefaultFunctionsAreAskedOnEveryUse) {
    Engine::MemoryStore store;
    std::string prefix = "Level_1";
    float fallback = 1.0f;
    // Both lambdas capture by reference, so changing prefix or fallback later changes what volume
    // reads and where it writes.
    P::Float volume(store, [&] { return prefix + "_BGM_VOL"; }, [&] { return fallback; });
    EXPECT_EQ(volume.Value(), 1.0f);
    fallback = 0.5f;
    EXPECT_EQ(volume.Value(), 0.5f);
    // Goes to Level_1_BGM_VOL, the key at the time of the write. The later change of prefix does
    // not move it.
    volume.SetValue(0.25f);
    prefix = "Level_2";
    EXPECT_EQ(volume.Value(), 0.5f);  // a new key, not written yet
    volume.SetValue(0.75f);
    EXPECT_EQ(store.GetFloat("Level_1_BGM_VOL", 0), 0.25f);
    EXPECT_EQ(store.GetFloat("Level_2_BGM_VOL", 0), 0.75f);
}

// Zero alone reads as false, so 2 and -3 are both true, while SetValue writes just 0 or 1.
TEST(PlayerPrefPersistent, BooleanIsTrueForAnyStoredIntegerButZero) {
    Engine::MemoryStore store;
    // A captureless lambda would also convert to bool: it must be taken as the default function.
    P::Boolean music(store, "Mixer_BGM_ON", [] { return true; });
    P::Boolean effects(store, std::string("Mixer_FX_ON"), false);
    EXPECT_TRUE(music.Value());
    EXPECT_FALSE(effects.Value());
    store.SetInt("Mixer_BGM_ON", 2);
    EXPECT_TRUE(music.Value());
    store.SetInt("Mixer_BGM_ON", -3);
    EXPECT_TRUE(music.Value());
    music.SetValue(false);
    // The 9 would come back if nothing had been written, which tells a stored 0 from a missing
    // key.
    EXPECT_EQ(store.GetInt("Mixer_BGM_ON", 9), 0);
    EXPECT_FALSE(music.Value());
    effects.SetValue(true);
    EXPECT_EQ(store.GetInt("Mixer_FX_ON", 9), 1);
    store.SetString("Mixer_FX_ON", "1");  // another kind: the default
    EXPECT_FALSE(effects.Value());
}

// Neither object keeps its own copy, so a write through one is at once the value of the other.
TEST(PlayerPrefPersistent, TwoValuesWithOneKeyShareIt) {
    Engine::MemoryStore store;
    P::Int first(store, "Level_1_MoneyBundle_0", 0);
    P::Int second(store, "Level_1_MoneyBundle_0", 0);
    first.SetValue(120);
    EXPECT_EQ(second.Value(), 120);
    P::String text(store, "name", "default");
    EXPECT_EQ(text.Value(), "default");
    text.SetValue("lodge");
    EXPECT_EQ(store.GetString("name", ""), "lodge");
}
