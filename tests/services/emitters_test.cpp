// The two analytics emitters: the level loop's states and the hotel's zones as levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/LevelController.h"
#include "framework/StateGameController.h"
#include "framework/TemplateBasedLevelAsset.h"
#include "platform/store/MemoryStore.h"
#include "services/ServicesTestKit.h"
#include "services/analytics/StateBasedAnalyticsEmitter.h"
#include "services/analytics/ZoneAnalyticsEmitter.h"
#include "idle_arcade/UnlockableSlot.h"

using namespace Quillon;
using namespace Quillon::Analytics;
using namespace ServicesTest;

namespace {

// Records every level event with the path it took.
class LevelProbe : public AnalyticsService,
                   public LevelStartedEvent::ILogger,
                   public LevelAchievedEvent::ILogger {
public:
    // Both paths write into this one list, so the tests see their order. Handler calls read
    // "started 0", generic ones "level_failed 1".
    std::vector<std::string> calls;
    void LevelStarted(int i) override { calls.push_back("started " + std::to_string(i)); }
    void LevelAchieved(int i) override { calls.push_back("achieved " + std::to_string(i)); }
    // There is no handler for the failed event, so it arrives here. at() throws if the index is
    // missing from the data.
    void SendEventLog(const std::string& key, const EventData& data) override {
        calls.push_back(key + " " + Engine::ToText(data.at("level_index")));
    }
};

class TestLevel : public LevelController {
public:
    // Stands in for the level's own rule, so a test can decide the outcome just before it ends the
    // level.
    bool victory = true;
    bool IsVictory() override { return victory; }
};

std::shared_ptr<TemplateBasedLevelAsset> MakeLevel(const std::string& name) {
    auto asset = std::make_shared<TemplateBasedLevelAsset>();
    // The name is captured by value because the factory runs later, when the level is started,
    // after MakeLevel has returned.
    asset->levelTemplate = Engine::Prefab(name, [name](Engine::Scene& s) -> Engine::GameObject& {
        auto& root = s.CreateGameObject(name);
        root.AddComponent<TestLevel>();
        return root;
    });
    return asset;
}

struct StateEmitter : ::testing::Test {
    AnalyticsScene a;
    Engine::MemoryStore store;
    std::shared_ptr<LevelStorage> storage = std::make_shared<LevelStorage>();
    StateGameController* controller = nullptr;
    LevelProbe* probe = nullptr;

    void SetUp() override {
        // The position in this list is the index the events report: Level0 is 0 and Level1 is 1.
        storage->levelAssets = {MakeLevel("Level0"), MakeLevel("Level1")};
        auto build = a.scene->Build();
        a.MakeManager();
        probe = &a.AddService<LevelProbe>();
        auto& game = a.scene->CreateGameObject("Game");
        game.AddComponent<Template::StateBasedAnalyticsEmitter>();  // before the controller: found at creation
        controller = &game.AddComponent<StateGameController>();
        controller->levelStorage = storage;
        controller->store = &store;
    }
    // Valid only while a session runs. The cast holds because MakeLevel puts a TestLevel on each
    // root it creates.
    TestLevel& Level() const { return static_cast<TestLevel&>(*controller->CurrentSession()->GetLevelController()); }
    void EndLevel(bool victory) {
        // The outcome must be set before the end is announced, and the frames after it let the
        // controller notice the end and change state.
        Level().victory = victory;
        Level().EndLevel();
        a.Frames(2);
    }
};

TEST_F(StateEmitter, PlayingStartsTheLevelAndTheEndReportsAchievedOrFailedWithTheLevelsPosition) {
    controller->StartNextLevel();
    a.Frames(2);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"started 0"});
    EndLevel(true);
    // After the victory this moves on to Level1, so the second pair of events carries index 1.
    controller->StartNextLevel();
    a.Frames(2);
    EndLevel(false);
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"started 0", "achieved 0", "started 1", "level_failed 1"}));
}

TEST_F(StateEmitter, PauseAndResumeSendASecondStartForTheSameLevel) {
    controller->StartNextLevel();
    a.Frames(2);
    controller->Pause();
    a.Frames(1);
    controller->Resume();
    // No frame runs after Resume, so the second start is sent by the change of state itself.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 0", "started 0"}));
}

TEST_F(StateEmitter, ALevelMissingFromTheStorageIsIndexMinusOne) {
    // This asset is never added to the storage, so looking up its position fails. The events still
    // go out, with -1.
    auto stray = MakeLevel("Stray");
    controller->StartLevel(stray.get());
    a.Frames(2);
    EndLevel(true);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started -1", "achieved -1"}));
}

TEST_F(StateEmitter, ALevelGoneBeforeTheEndCountsAsFailed) {
    controller->StartNextLevel();
    a.Frames(2);
    // Taken while the session still has its level, which cannot be asked for once the object is
    // gone.
    TestLevel& level = Level();
    level.EndLevel();
    a.scene->DestroyImmediate(&level.gameObject());  // gone before the loop sees the end
    a.Frames(2);
    // The level's victory flag was still true, but with the level gone there is nothing to ask,
    // and the end counts as a failure.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 0", "level_failed 0"}));
}

TEST_F(StateEmitter, WithoutAManagerNothingIsSentAndNothingFails) {
    Engine::LogCapture log;
    // Takes the manager away after the emitter was set up, so the emitter must look for it when an
    // event occurs.
    a.scene->DestroyImmediate(&a.manager->gameObject());
    controller->StartNextLevel();
    a.Frames(2);
    EndLevel(true);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(StateEmitter, ADestroyedEmitterNoLongerListens) {
    const std::size_t before = controller->StateChanged.Count();
    // Removes the emitter component alone; the controller on the same object lives on and keeps
    // changing state.
    a.scene->DestroyImmediate(controller->GetComponent<Template::StateBasedAnalyticsEmitter>());
    // The emitter holds two listeners on this event, and both must go with it.
    EXPECT_EQ(controller->StateChanged.Count(), before - 2);
    controller->StartNextLevel();
    a.Frames(2);
    EXPECT_TRUE(probe->calls.empty());
}

TEST(StateEmitterSetUp, AnEmitterWithoutAControllerSaysWhatToSet) {
    AnalyticsScene a;
    Engine::LogCapture log;
    a.scene->CreateGameObject("Lonely").AddComponent<Template::StateBasedAnalyticsEmitter>();
    EXPECT_TRUE(log.Contains("has no gameController"));
}

struct ZoneEmitter : ::testing::Test {
    AnalyticsScene a;
    LevelProbe* probe = nullptr;
    Engine::MemoryStore store;
    std::vector<IdleArcade::UnlockableSlot*> slots;
    Lodgecraft::ZoneAnalyticsEmitter* emitter = nullptr;

    // Without a manager no probe is created either, so probe stays null in that case.
    void Make(bool withManager = true) {
        auto build = a.scene->Build();
        if (withManager) {
            a.MakeManager();
            probe = &a.AddService<LevelProbe>();
        }
        for (int i = 0; i < 3; ++i) {
            // The object's name is also the key of its stored value, as the test with an earlier
            // payment shows by writing "Zone1".
            auto& slot = a.scene->CreateGameObject("Zone" + std::to_string(i)).AddComponent<IdleArcade::UnlockableSlot>();
            slot.store = &store;
            slot.Init(100);
            slots.push_back(&slot);
        }
        emitter = &a.scene->CreateGameObject("ZoneAnalytics").AddComponent<Lodgecraft::ZoneAnalyticsEmitter>();
        // The position in this list decides the level number: zone i completes level firstLevel +
        // i.
        for (IdleArcade::UnlockableSlot* slot : slots) emitter->zoneList.emplace_back(slot);
    }
};

// Pays the zone's slot off and lets its price display shrink away.
#define PAY_OFF(index)                          \
    do {                                        \
        slots[index]->SetCurrentValue(0);       \
        a.Frames(2);                            \
    } while (false)

TEST_F(ZoneEmitter, TheGameStartOpensLevelOneAndEachZoneCompletesItsLevelAndOpensTheNext) {
    Make();
    EXPECT_TRUE(probe->calls.empty());  // before the first frame
    a.Frames(1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"started 1"});
    slots[2]->SetCurrentValue(40);  // part of the price: nothing yet
    a.Frames(2);
    EXPECT_EQ(probe->calls.size(), 1u);
    PAY_OFF(2);
    PAY_OFF(0);
    // Zones may be paid in any order. With the first level at 1, zone 2 completes level 3 and
    // opens 4, then zone 0 completes 1 and opens 2.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 1", "achieved 3", "started 4", "achieved 1", "started 2"}));
}

TEST_F(ZoneEmitter, ALaterHotelCountsOnFromWhereTheHotelsBeforeItEnded) {
    Make();
    // Set before the first frame, when the start event is sent. Zone 1 then completes 4 + 1 = 5
    // and opens 6.
    emitter->firstLevel = 4;  // after a hotel whose start and two zones were levels 1 to 3
    a.Frames(1);
    PAY_OFF(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 4", "achieved 5", "started 6"}));
}

TEST_F(ZoneEmitter, AZonePaidOffInAnEarlierGameReportsAgainAtTheStart) {
    // Written before Make, so that Init finds the slot already paid instead of starting at the
    // price of 100.
    store.SetInt("Zone1", 0);
    Make();
    a.Frames(3);
    // No payment is made in this test; the two events after the start come from the stored value
    // alone.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 1", "achieved 2", "started 3"}));
}

TEST_F(ZoneEmitter, WithoutAManagerNothingIsSent) {
    Make(false);
    a.Frames(1);
    PAY_OFF(1);
    EXPECT_TRUE(a.sink->Records().empty());
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
}

TEST_F(ZoneEmitter, AGoneSlotIsSkippedWithAWarningAndTheOthersStillCount) {
    Make();
    // Destroyed before the first frame, so the emitter meets the empty entry when it attaches to
    // the slots.
    a.scene->DestroyImmediate(&slots[0]->gameObject());
    Engine::LogCapture log;
    a.Frames(1);
    EXPECT_TRUE(log.Contains("zone 0 of zoneList has no slot"));
    PAY_OFF(1);
    // The missing slot keeps its place in the count, so zone 1 still completes level 2.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"started 1", "achieved 2", "started 3"}));
}

TEST_F(ZoneEmitter, ADestroyedEmitterLeavesTheSlotsWithoutItsListeners) {
    Make();
    a.Frames(1);
    // The listener is attached by the end of the first frame, one for this slot.
    EXPECT_EQ(slots[0]->OnHidingCanvasDone.Count(), 1u);
    a.scene->DestroyImmediate(&emitter->gameObject());
    EXPECT_EQ(slots[0]->OnHidingCanvasDone.Count(), 0u);
    // The slot outlives the emitter, so its price display must be able to finish without calling
    // into a destroyed object.
    PAY_OFF(0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"started 1"});
}

}  // namespace
