/*
 * Plays the level loop without a window: a StateGameController in a bare scene loads levels,
 * follows their end and records wins in an in-memory store. The fixture wires the controller to a
 * shared level list and that store, and collects its state changes in order. A test starts a
 * level, ends it through its LevelController, then steps the scene so that the controller's
 * routine can react before the state is checked. The index of the last level won is the only
 * progress kept, and the next start is worked out from it. The last two tests take the level list
 * and the coroutine runner on their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/LevelController.h"
#include "framework/StateGameController.h"
#include "framework/TemplateBasedLevelAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

using namespace Quillon;
using State = StateGameController::State;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A level whose outcome the test decides. It counts as won unless victory is cleared, which has to
// happen before the level ends.
class TestLevel : public LevelController {
public:
    bool victory = true;
    bool IsVictory() override { return victory; }
};

// The root object carries the level's name, by which LoadedLevel tells levels apart. The lambda
// copies the name because the prefab is built later, when the argument is gone.
std::shared_ptr<TemplateBasedLevelAsset> MakeLevel(const std::string& name) {
    auto asset = std::make_shared<TemplateBasedLevelAsset>();
    asset->levelTemplate = Engine::Prefab(name, [name](Engine::Scene& s) -> Engine::GameObject& {
        auto& root = s.CreateGameObject(name);
        root.AddComponent<TestLevel>();
        return root;
    });
    return asset;
}

struct LevelLoop : ::testing::Test {
    Engine::MemoryStore store;
    std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
    std::shared_ptr<LevelStorage> storage = std::make_shared<LevelStorage>();
    // Owned by the scene. Replacing the scene leaves this pointer stale until MakeController runs
    // again.
    StateGameController* controller = nullptr;
    std::vector<State> changes;

    void AddLevels(int count) {
        for (int i = 0; i < count; ++i) storage->levelAssets.push_back(MakeLevel("Level" + std::to_string(i)));
    }
    // The list and the store are set while the build guard is still held, before any level is
    // started. The list is shared, so levels added to storage later are seen by the controller
    // too.
    void MakeController() {
        auto build = scene->Build();
        controller = &scene->CreateGameObject("Game").AddComponent<StateGameController>();
        controller->levelStorage = storage;
        controller->store = &store;
        controller->StateChanged.Subscribe([this] { changes.push_back(controller->CurrentState()); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Step(kFrame);
    }
    // Gives an empty text when there is no session or its level has not arrived, so a comparison
    // fails cleanly instead of following a null pointer.
    std::string LoadedLevel() const {
        const GameSession* session = controller->CurrentSession();
        return session && session->GetLevelController() ? session->GetLevelController()->name() : "";
    }
    // The cast holds because the levels here are built from MakeLevel's template, whose root has a
    // TestLevel. Needs a session with its level loaded.
    TestLevel* Current() const {
        return static_cast<TestLevel*>(controller->CurrentSession()->GetLevelController());
    }
};

}  // namespace

TEST_F(LevelLoop, AFreshGameStartsTheFirstLevelAndPlays) {
    AddLevels(3);
    MakeController();
    EXPECT_EQ(controller->CurrentState(), State::Prepare);
    EXPECT_EQ(controller->CurrentSession(), nullptr);
    controller->StartNextLevel();
    EXPECT_EQ(LoadedLevel(), "Level0");  // a finished load plays within the same call
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    // Neither the initial Prepare nor the load in between is reported: the first notification is
    // Playing.
    EXPECT_EQ(changes, (std::vector<State>{State::Playing}));
}

TEST_F(LevelLoop, TheNextLevelFollowsTheLastOneWonAndLoopsBack) {
    AddLevels(3);
    // The store holds the last level won, and the next start takes the one after it. With three
    // levels 1 leads to 2, 2 leads to 3 and so back to 0, and -1, no win yet, leads to 0.
    for (auto [stored, expected] : {std::pair{1, "Level2"}, std::pair{2, "Level0"}, std::pair{-1, "Level0"}}) {
        store.SetInt("PLAYER_ACHIEVED_LEVEL", stored);
        // A new scene with a new controller on the same store acts like a restart of the game.
        scene = std::make_unique<Engine::Scene>();
        MakeController();
        controller->StartNextLevel();
        EXPECT_EQ(LoadedLevel(), expected) << "stored " << stored;
    }
}

TEST_F(LevelLoop, AWonLevelIsRecordedAfterTheStateChangeAndANextStartAdvances) {
    AddLevels(3);
    MakeController();
    controller->StartNextLevel();
    // Neither a level index nor the -1 of an empty record, so it would remain if the listener
    // never ran.
    int storedWhenEnded = -5;
    controller->StateChanged.Subscribe([&] {
        if (controller->CurrentState() == State::GameEnded) storedWhenEnded = controller->PlayerAchievedLevel();
    });
    Current()->EndLevel();
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
    EXPECT_EQ(storedWhenEnded, -1);  // listeners run before the win is written
    EXPECT_EQ(store.GetInt("PLAYER_ACHIEVED_LEVEL", -9), 0);
    controller->StartNextLevel();
    EXPECT_EQ(LoadedLevel(), "Level1");
    // The old level's object goes at the end of a frame, so one step is needed before looking for
    // it.
    Frames(1);
    EXPECT_EQ(scene->Find("Level0"), nullptr);  // the old level was unloaded
}

TEST_F(LevelLoop, ALostLevelLeavesTheRecordSoTheSameLevelIsReplayed) {
    AddLevels(2);
    MakeController();
    controller->StartNextLevel();
    Current()->victory = false;
    Current()->EndLevel();
    Frames(1);
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
    // With no key written the record still reads as no win, so the next start picks Level0 again.
    EXPECT_FALSE(store.HasKey("PLAYER_ACHIEVED_LEVEL"));
    controller->StartNextLevel();
    EXPECT_EQ(LoadedLevel(), "Level0");
}

TEST_F(LevelLoop, AReplacedLevelNeverEndsAndWritesNothing) {
    AddLevels(2);
    MakeController();
    controller->StartNextLevel();
    TestLevel* first = Current();
    // Tracks the object's life: it turns false once the level is destroyed, where the plain
    // pointer would only dangle.
    Engine::Ref<TestLevel> firstRef(first);
    controller->StartLevel(storage->levelAssets[1].get());
    EXPECT_EQ(LoadedLevel(), "Level1");
    first->EndLevel();  // still alive until the end of the frame, but no longer the session
    Frames(2);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    EXPECT_FALSE(store.HasKey("PLAYER_ACHIEVED_LEVEL"));
    EXPECT_EQ(scene->Routines().CountFor(controller), 1);  // only the new level's loop waits
}

TEST_F(LevelLoop, PauseAndResumeOnlyFromTheirStates) {
    AddLevels(1);
    MakeController();
    controller->Pause();
    // Before a level is started both calls are ignored without a state change.
    controller->Resume();
    EXPECT_EQ(controller->CurrentState(), State::Prepare);
    controller->StartNextLevel();
    int paused = 0, resumed = 0;
    Current()->LevelPaused.Subscribe([&](LevelController*) { ++paused; });
    Current()->LevelResumed.Subscribe([&](LevelController*) { ++resumed; });
    controller->Resume();
    EXPECT_EQ(resumed, 0);
    controller->Pause();
    // The second Pause finds the game already paused and must not raise LevelPaused again.
    controller->Pause();
    EXPECT_EQ(controller->CurrentState(), State::Pause);
    EXPECT_EQ(paused, 1);
    controller->Resume();
    EXPECT_EQ(resumed, 1);
    // Just the three accepted transitions appear; the ignored calls leave no entry.
    EXPECT_EQ(changes, (std::vector<State>{State::Playing, State::Pause, State::Playing}));
    Current()->EndLevel();
    Frames(1);
    controller->Pause();
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
}

TEST_F(LevelLoop, AStartWhileLoadingIsDropped) {
    // A level whose load takes a few frames.
    struct SlowLoad : LevelAsset::IAsyncLevelLoad {
        int framesLeft = 3;
        LevelController* level;
        // Counts the questions, not the time: with framesLeft at 3 the first three answers are no
        // and the fourth is yes.
        bool Finished() override { return framesLeft-- <= 0; }
        float GetProgress() override { return 0; }
        LevelController* GetLevelController() override { return level; }
    };
    struct SlowLevel : TemplateBasedLevelAsset {
        int loads = 0;
        std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(Engine::Scene& s) override {
            ++loads;
            auto load = std::make_unique<SlowLoad>();
            // The level is built at once and only its completion is reported late, which keeps the
            // load open over several frames.
            load->level = LoadLevelImmediately(s);
            return load;
        }
    };
    auto slow = std::make_shared<SlowLevel>();
    slow->levelTemplate = MakeLevel("Slow")->levelTemplate;
    storage->levelAssets.push_back(slow);
    MakeController();
    controller->StartLevel(slow.get());
    // Comes while the first load is still unfinished. It must be dropped, not queued, so loads
    // stays at 1 even after the frames below.
    controller->StartLevel(slow.get());
    Frames(5);
    EXPECT_EQ(slow->loads, 1);
    EXPECT_EQ(controller->CurrentState(), State::Playing);
}

TEST_F(LevelLoop, AnAssetListedTwiceRecordsItsFirstPosition) {
    AddLevels(1);
    storage->levelAssets.push_back(MakeLevel("Other"));
    storage->levelAssets.push_back(storage->levelAssets[0]);
    MakeController();
    // Entry 2 is the same object as entry 0. The record is found by looking the asset up in the
    // list, so it says 0 and not 2.
    controller->StartLevel(storage->levelAssets[2].get());
    Current()->EndLevel();
    Frames(1);
    EXPECT_EQ(store.GetInt("PLAYER_ACHIEVED_LEVEL", -9), 0);
}

TEST_F(LevelLoop, MissingOrEmptyLevelListsAreReported) {
    MakeController();
    // Must exist before the calls whose messages it collects. An empty list and a missing one give
    // different messages, and both leave the state at Prepare.
    Engine::LogCapture capture;
    controller->StartNextLevel();
    EXPECT_TRUE(capture.Contains("empty"));
    controller->levelStorage = nullptr;
    controller->StartNextLevel();
    EXPECT_TRUE(capture.Contains("LevelStorage is null"));
    EXPECT_EQ(controller->CurrentState(), State::Prepare);
}

TEST(LevelStorageTest, GetLevelClampsOrLoops) {
    LevelStorage storage;
    EXPECT_EQ(storage.GetLevel(0, LevelStorage::EndOfLevelBehaviour::LoopBack), nullptr);
    for (const char* name : {"L0", "L1", "L2"}) storage.levelAssets.push_back(MakeLevel(name));
    auto at = [&](int i) { return storage.levelAssets[static_cast<std::size_t>(i)].get(); };
    using B = LevelStorage::EndOfLevelBehaviour;
    // With three levels Stay clamps to the ends, 7 to 2 and -2 to 0, while LoopBack takes the
    // remainder, 3 to 0 and 5 to 2. An empty list gives null in place of a level.
    EXPECT_EQ(storage.GetLevel(7, B::Stay), at(2));
    EXPECT_EQ(storage.GetLevel(-2, B::Stay), at(0));
    EXPECT_EQ(storage.GetLevel(3, B::LoopBack), at(0));
    EXPECT_EQ(storage.GetLevel(5, B::LoopBack), at(2));
    EXPECT_EQ(storage.GetLevelIndex(nullptr), -1);
}

TEST(CoroutineRunnerTest, IgnoreKeepsTheRunningRoutineAndReplaceStopsIt) {
    struct Probe : Engine::Component {
        std::vector<std::string> log;
        // The name is taken by value so that it lives in the coroutine's own frame and is still
        // there after the waits.
        Engine::Routine CR_Work(std::string name) {
            log.push_back(name + " begins");
            co_await Engine::NextFrame{};
            co_await Engine::NextFrame{};
            log.push_back(name + " ends");
        }
    };
    Engine::Scene scene;
    auto& probe = scene.CreateGameObject("probe").AddComponent<Probe>();
    auto& runner = CoroutineRunner::CreateCoroutineRunner(scene, false);
    EXPECT_EQ(runner.name(), "Coroutine-Runner");
    runner.StartManagedCoroutine(probe.CR_Work("a"), CoroutineRunner::InteruptBehaviour::Ignore);
    EXPECT_TRUE(runner.IsRunning());
    // The routine object for b is made but dropped before its body runs, so not even "b begins" is
    // logged. Replace then stops a in the middle, which is why "a ends" is missing.
    runner.StartManagedCoroutine(probe.CR_Work("b"), CoroutineRunner::InteruptBehaviour::Ignore);
    runner.StartManagedCoroutine(probe.CR_Work("c"), CoroutineRunner::InteruptBehaviour::Replace);
    for (int i = 0; i < 3; ++i) scene.Step(kFrame);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"a begins", "c begins", "c ends"}));
    EXPECT_FALSE(runner.IsRunning());
}
