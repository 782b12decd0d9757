// The template components around the level loop: the game-over panel, its buttons, the level-end
// sound and the win effect, driven by real clicks through the event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/LevelController.h"
#include "framework/StateGameController.h"
#include "framework/TemplateBasedLevelAsset.h"
#include "framework/template/GameOverUI.h"
#include "framework/template/StateBasedGameLoopManager.h"
#include "framework/template/StateBasedLevelEndSoundFX.h"
#include "framework/template/StateBasedWinParticleController.h"
#include "framework/template/StateUIController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"
#include "ui/visibility/CanvasGroupVisibility.h"

using namespace Quillon;
using namespace Quillon::Template;
using State = StateGameController::State;

namespace {

// The outcome is a plain field, so a test picks win or loss by setting victory before it ends the
// level. A level left alone counts as won.
class TestLevel : public LevelController {
public:
    bool victory = true;
    bool IsVictory() override { return victory; }
};

// A level whose load takes some frames, counting its loads.
class SlowLevel : public TemplateBasedLevelAsset {
public:
    // Finished() counts down as a side effect, so the load lasts a number of polls and not a
    // stretch of time. From framesLeft = 10 the first ten calls see 10 down to 1 and return false;
    // the eleventh sees 0 and returns true.
    struct SlowLoad : IAsyncLevelLoad {
        int framesLeft = 10;
        Engine::Ref<LevelController> level;
        bool Finished() override { return framesLeft-- <= 0; }
        float GetProgress() override { return 0; }
        LevelController* GetLevelController() override { return level.Get(); }
    };
    int loads = 0;
    std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(Engine::Scene& s) override {
        ++loads;
        auto load = std::make_unique<SlowLoad>();
        // The level object is built at once and only the report of completion is held back, so
        // GetLevelController() has a level to return even while Finished() still says false.
        load->level = LoadLevelImmediately(s);
        return load;
    }
};

// The root object carries the level's name, which is how Playing() later tells one level from
// another. The lambda captures the name by value because the prefab keeps it and runs it long
// after this call has returned.
template <class Asset = TemplateBasedLevelAsset>
std::shared_ptr<Asset> MakeLevel(const std::string& name) {
    auto asset = std::make_shared<Asset>();
    asset->levelTemplate = Engine::Prefab(name, [name](Engine::Scene& s) -> Engine::GameObject& {
        auto& root = s.CreateGameObject(name);
        root.AddComponent<TestLevel>();
        return root;
    });
    return asset;
}

// One second of constant sound: 8000 mono samples at 8000 per second. The clip has to outlast the
// 40 frames of EndLevel, because the tests ask for IsPlaying() after them.
std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name) {
    return Engine::AudioClip::FromFloat(name, 8000, 1, std::vector<float>(8000, 0.1f));
}

// A test fills storage, calls MakeGame once and then steps frames. The raw pointers are null until
// MakeGame has run and belong to the scene, not to the fixture.
struct StateTemplate : ::testing::Test {
    LcTest::CanvasFixture f;
    Engine::MemoryStore store;
    std::shared_ptr<LevelStorage> storage = std::make_shared<LevelStorage>();
    StateGameController* controller = nullptr;
    GameOverUI* panel = nullptr;
    CanvasGroupVisibility* visibility = nullptr;
    Engine::Button* replay = nullptr;
    Engine::Button* next = nullptr;
    Engine::AudioSource* winSound = nullptr;
    Engine::AudioSource* loseSound = nullptr;
    Engine::ParticleSystem* winParticle = nullptr;
    // The click points are the centres of the button rectangles laid out in MakeGame: Replay
    // starts at (500, 300) and measures 100 by 50, which gives (550, 325), and Next starts at 700,
    // which gives 750. Moving a button means moving its point too.
    const glm::vec2 replayAt{550, 325};
    const glm::vec2 nextAt{750, 325};

    void AddLevels(int count) {
        for (int i = 0; i < count; ++i) storage->levelAssets.push_back(MakeLevel("Level" + std::to_string(i)));
    }

    // The game object with the controller and the template components, and the canvas panel.
    void MakeGame() {
        // The build scope stays open until MakeGame returns, so the objects below are created and
        // wired to each other inside one scope.
        auto build = f.scene.Build();
        Engine::Canvas& canvas = f.MakeCanvas("UI");
        Engine::RectTransform& root = f.MakeRect("GameOver", canvas, {0, 0}, {1280, 720});
        auto& group = root.gameObject().AddComponent<Engine::CanvasGroup>();
        Engine::RectTransform& container = f.MakeRect("Panel", root, {0, 0}, {1280, 720});
        visibility = &root.gameObject().AddComponent<CanvasGroupVisibility>();
        visibility->m_CanvasGroup = &group;
        // The container is a child of the object that holds the visibility component, so switching
        // the container off leaves the component's own object active.
        visibility->m_Container = &container;
        panel = &root.gameObject().AddComponent<GameOverUI>();
        replay = &f.MakeImage("Replay", container, {500, 300}, {100, 50}).gameObject().AddComponent<Engine::Button>();
        next = &f.MakeImage("Next", container, {700, 300}, {100, 50}).gameObject().AddComponent<Engine::Button>();
        panel->replayButton = replay;
        panel->nextButton = next;
        panel->title = &f.MakeRect("Title", container, {500, 500}, {300, 50}).gameObject().AddComponent<Engine::Text>();

        auto& game = f.scene.CreateGameObject("Game");
        controller = &game.AddComponent<StateGameController>();
        controller->levelStorage = storage;
        controller->store = &store;
        auto& ui = game.AddComponent<StateUIController>();
        ui.gameOverUI = panel;
        auto& manager = game.AddComponent<StateBasedGameLoopManager>();
        manager.stateUI = &ui;  // gameController left unset: the one on this object

        auto& sounds = game.AddComponent<StateBasedLevelEndSoundFX>();
        winSound = &f.scene.CreateGameObject("Win", &game.transform()).AddComponent<Engine::AudioSource>();
        loseSound = &f.scene.CreateGameObject("Lose", &game.transform()).AddComponent<Engine::AudioSource>();
        winSound->SetClip(Clip("win"));
        loseSound->SetClip(Clip("lose"));
        sounds.winSound = winSound;
        sounds.loseSound = loseSound;

        auto& effect = game.AddComponent<StateBasedWinParticleController>();
        winParticle = &f.scene.CreateGameObject("Confetti", &game.transform()).AddComponent<Engine::ParticleSystem>();
        // With playOnAwake off, a playing particle system can only mean that something started it,
        // which gives the check for silence after a lost level its meaning.
        winParticle->playOnAwake = false;
        effect.winParticle = winParticle;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) f.Step();
    }
    // Without a session, or with a session that has no level controller yet, the result equals
    // none of the level names, so a comparison fails cleanly instead of dereferencing null.
    std::string Playing() const {
        const GameSession* session = controller->CurrentSession();
        return session && session->GetLevelController() ? session->GetLevelController()->name() : "";
    }
    // Needs a session whose level has loaded. The cast holds because MakeLevel puts a TestLevel on
    // the root of each level it makes.
    TestLevel& Level() const { return static_cast<TestLevel&>(*controller->CurrentSession()->GetLevelController()); }
    // Not the opposite of PanelHidden: the container must be active and the alpha it is heading
    // for must be 1. A panel on its way out, still active with a target of 0, is neither shown nor
    // hidden.
    bool PanelShown() const { return visibility->m_Container->gameObject().ActiveSelf() && visibility->TargetAlpha() == 1; }
    bool PanelHidden() const { return !visibility->m_Container->gameObject().ActiveSelf(); }
    void EndLevel(bool won) {
        // The outcome is set before the level ends, so whoever asks IsVictory() from then on gets
        // the result the test wants.
        Level().victory = won;
        Level().EndLevel();
        Frames(40);  // the loop sees the end, and the panel fades in
    }
};

}  // namespace

TEST_F(StateTemplate, AWonLevelShowsBothButtonsAndNextOrReplayStartTheRightLevel) {
    AddLevels(3);
    MakeGame();
    f.Step();  // the manager starts the first level before the first frame
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    EXPECT_EQ(Playing(), "Level0");
    EXPECT_TRUE(PanelHidden());

    EndLevel(true);
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(replay->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(next->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(winSound->IsPlaying());
    EXPECT_FALSE(loseSound->IsPlaying());
    EXPECT_TRUE(winParticle->IsPlaying());

    f.Click(nextAt);
    // Checked straight after the click, with no further frames from the test. The 40 frames that
    // follow are for the panel, which takes time to go away.
    EXPECT_EQ(Playing(), "Level1");
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    Frames(40);
    EXPECT_TRUE(PanelHidden());  // entering Playing hides the panel

    EndLevel(true);
    f.Click(replayAt);
    // Replay repeats the level just won. Level0 and Level2 exist as well, so a restart from the
    // beginning or a step forward would show up by name.
    EXPECT_EQ(Playing(), "Level1");
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    EXPECT_EQ(f.scene.FindObjectsOfType<TestLevel>().size(), 1u);  // the old copy is gone
}

TEST_F(StateTemplate, ALostLevelOffersReplayOnlyWithTheLoseSoundAndNoWinEffect) {
    // A second level is there to go to, so the missing Next button below comes from the loss and
    // not from having run out of levels.
    AddLevels(2);
    MakeGame();
    f.Step();
    EndLevel(false);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(replay->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(next->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(loseSound->IsPlaying());
    EXPECT_FALSE(winSound->IsPlaying());
    EXPECT_FALSE(winParticle->IsPlaying());

    f.Click(nextAt);  // the hidden button does nothing
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
    f.Click(replayAt);
    EXPECT_EQ(Playing(), "Level0");
    EXPECT_EQ(controller->CurrentState(), State::Playing);
}

TEST_F(StateTemplate, WithoutReplayForWonLevelsAWonLevelOffersNextAloneAndALostOneStillReplay) {
    AddLevels(2);
    MakeGame();
    // Set before the first frame, and so before the manager starts the first level.
    controller->GetComponent<StateBasedGameLoopManager>()->replayWonLevels = false;
    f.Step();
    EndLevel(true);
    EXPECT_FALSE(replay->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(next->gameObject().ActiveInHierarchy());
    f.Click(replayAt);  // hidden: nothing
    EXPECT_EQ(controller->CurrentState(), State::GameEnded);
    f.Click(nextAt);
    EXPECT_EQ(Playing(), "Level1");
    // The same flag is still off here, yet Replay comes back: it withholds Replay after a win and
    // leaves a lost level alone.
    EndLevel(false);
    EXPECT_TRUE(replay->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(next->gameObject().ActiveInHierarchy());
}

TEST_F(StateTemplate, ReplayPressedTwiceWhileLoadingStartsOneLoad) {
    auto slow = MakeLevel<SlowLevel>("Slow");
    storage->levelAssets.push_back(slow);
    MakeGame();
    // SlowLoad is done at its eleventh poll, so with one poll a frame 15 frames leave a few to
    // spare.
    Frames(15);
    ASSERT_EQ(controller->CurrentState(), State::Playing);
    ASSERT_EQ(slow->loads, 1);
    EndLevel(false);

    f.Click(replayAt);
    f.Click(replayAt);  // still loading: dropped
    Frames(20);
    // One load for the first start and one for the replay. Had the second click got through, the
    // count would be 3.
    EXPECT_EQ(slow->loads, 2);
    EXPECT_EQ(controller->CurrentState(), State::Playing);
    EXPECT_EQ(f.scene.FindObjectsOfType<TestLevel>().size(), 1u);
}

TEST_F(StateTemplate, StateChangesSwitchThePanelAndPauseHidesIt) {
    AddLevels(1);
    MakeGame();
    StateUIController& ui = *f.scene.FindObjectOfType<StateUIController>();
    // The manager starts its level around this first frame, so its own change to Playing is over
    // before the test sets states by hand.
    f.Step();
    ui.SetState(State::GameEnded);
    Frames(40);
    EXPECT_TRUE(PanelShown());
    for (State hiding : {State::Prepare, State::Playing, State::Pause}) {
        // The panel is brought back in each round, so a hidden panel is the work of the state
        // under test and not left over from the round before.
        ui.SetState(State::GameEnded);
        Frames(40);
        ui.SetState(hiding);
        Frames(40);
        EXPECT_TRUE(PanelHidden()) << static_cast<int>(hiding);
    }
    panel->SetTitle("Well done");
    EXPECT_EQ(panel->title->GetText(), "Well done");
}
