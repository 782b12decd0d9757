// A save whose values the game could never have written (edited by hand, damaged, or from a game
// with another tuning record) is held within what the game allows before anything reads it: the
// hotel comes up, plays, and its money still adds up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::App::GameHost;

std::shared_ptr<const Lodgecraft::Content::ContentAssets> Assets() {
    return std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
}

// The warnings that name this key.
int WarningsNaming(const Engine::LogCapture& capture, const std::string& key) {
    int n = 0;
    for (const Engine::LogLine& line : capture.Lines()) {
        if (line.level == Engine::LogLevel::Warning && line.message.find(" " + key + " ") != std::string::npos) ++n;
        if (line.level == Engine::LogLevel::Warning && line.message.find(" " + key + ",") != std::string::npos) ++n;
    }
    return n;
}

TEST(SavedValues, ValuesOutsideWhatTheGameAllowsAreHeldAtItsLimitsWithOneWarningEach) {
    auto assets = Assets();
    Engine::MemoryStore store;
    // What the keys are called comes from the game's own list of values.
    const Lodgecraft::Content::GameValues keys(store, assets->values);
    const auto& c = *assets->configs;
    const int maxCapability = 1 + c.playerCapabilityIncrementalAmount * c.playerCapabilityMaxLevel;
    store.SetInt(keys.playerCapability->key, 2147483647);  // one point of the line per unit: never ends
    store.SetInt(keys.staffCapability->key, -7);
    store.SetInt(keys.playerCapabilityLevel->key, 1000);
    store.SetInt(keys.money->key, -500);
    store.SetInt(keys.normalTotal->key, 99);
    store.SetInt(keys.normalAvailable->key, -1);
    store.SetFloat(keys.playerCleaningUpTime->key, 1e30f);
    store.SetFloat(keys.staffCleaningUpTime->key, -2.0f);
    store.SetInt("Level_1_MoneyBundle_0", -250);
    store.SetInt("Level_1_UnlockableSlot_0", -40);
    store.SetInt("Level_1_UnlockableSlot_1", 2147483647);
    store.SetInt("PLAYER_ACHIEVED_LEVEL", 2147483647);  // the next level's index would overflow

    Engine::LogCapture capture;
    GameHost host(store, assets, 1);
    ASSERT_TRUE(host.Load());
    auto& level = *host.Level();

    EXPECT_EQ(keys.playerCapability->Get(), maxCapability);
    EXPECT_EQ(keys.staffCapability->Get(), 1);
    EXPECT_EQ(keys.playerCapabilityLevel->Get(), c.playerCapabilityMaxLevel);
    EXPECT_EQ(keys.money->Get(), 0);
    EXPECT_EQ(keys.normalAvailable->Get(), 0);
    EXPECT_LT(keys.normalTotal->Get(), 99);
    EXPECT_FLOAT_EQ(keys.playerCleaningUpTime->Get(), 3.0f);
    EXPECT_GT(keys.staffCleaningUpTime->Get(), 0.0f);
    EXPECT_EQ(store.GetInt("Level_1_MoneyBundle_0", -1), 0);
    EXPECT_EQ(store.GetInt("Level_1_UnlockableSlot_0", -1), 0);
    const int slot1 = store.GetInt("Level_1_UnlockableSlot_1", -1);
    EXPECT_GT(slot1, 0);
    EXPECT_LT(slot1, 2147483647);
    EXPECT_EQ(store.GetInt("PLAYER_ACHIEVED_LEVEL", -5), 0);  // one level: the last won is the first
    for (const std::string& key :
         {keys.playerCapability->key, keys.staffCapability->key, keys.playerCapabilityLevel->key, keys.money->key,
          keys.normalTotal->key, keys.normalAvailable->key, keys.playerCleaningUpTime->key, keys.staffCleaningUpTime->key,
          std::string("Level_1_MoneyBundle_0"), std::string("Level_1_UnlockableSlot_0"), std::string("Level_1_UnlockableSlot_1"),
          std::string("PLAYER_ACHIEVED_LEVEL")}) {
        EXPECT_EQ(WarningsNaming(capture, key), 1) << key;
    }

    // The game plays on these values and its ledger balances.
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    for (int i = 0; i < 90 * 60; ++i) {
        driver.Update();
        host.Step();
    }
    ASSERT_TRUE(host.SettleMoney(15));
    const auto figures = host.Ledger().Close(level, store);
    EXPECT_EQ(figures.Imbalance(), 0);
    EXPECT_GE(figures.money, 0);
    EXPECT_GE(figures.roomPiles, 0);
}

TEST(SavedValues, AKeyOfTheWrongKindIsWarnedAboutAndReadAsItsDefault) {
    auto assets = Assets();
    Engine::MemoryStore store;
    const Lodgecraft::Content::GameValues keys(store, assets->values);
    store.SetString(keys.money->key, "lots");
    store.SetInt(keys.playerCleaningUpTime->key, 2);
    store.SetFloat(keys.firstZone->key, 1.0f);
    store.SetFloat("Level_1_UnlockableSlot_0", 3.5f);

    Engine::LogCapture capture;
    GameHost host(store, assets, 1);
    ASSERT_TRUE(host.Load());
    EXPECT_EQ(keys.money->Get(), keys.money->defaultValue);
    EXPECT_FLOAT_EQ(keys.playerCleaningUpTime->Get(), keys.playerCleaningUpTime->defaultValue);
    for (const std::string& key : {keys.money->key, keys.playerCleaningUpTime->key, keys.firstZone->key,
                                   std::string("Level_1_UnlockableSlot_0")}) {
        EXPECT_EQ(WarningsNaming(capture, key), 1) << key;
    }
}

// A save the game wrote itself raises no warning.
TEST(SavedValues, AGamesOwnSaveIsLeftAsItIs) {
    auto assets = Assets();
    Engine::MemoryStore store;
    {
        GameHost host(store, assets, 2);
        ASSERT_TRUE(host.Load());
        Lodgecraft::App::AutoplayDriver driver(*host.Level(), host.Input());
        for (int i = 0; i < 3 * 60 * 60; ++i) {
            driver.Update();
            host.Step();
        }
        ASSERT_TRUE(host.SettleMoney(15));
    }
    Engine::LogCapture capture;
    GameHost host(store, assets, 2);
    ASSERT_TRUE(host.Load());
    // Only the save's own warnings count: the services warn of their missing keys on every start.
    for (const Engine::LogLine& line : capture.Lines()) {
        EXPECT_FALSE(line.level == Engine::LogLevel::Warning && line.message.rfind("The save holds", 0) == 0) << line.message;
    }
}

}  // namespace
