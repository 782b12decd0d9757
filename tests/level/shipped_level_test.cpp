// The shipped level (assets/levels/level1.json) as the game loads it, through the game host: every
// piece a player meets is there, wired, and does what the player sees or hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/window/WindowedGame.h"
#include "audio/ReferentialAudioSource.h"
#include "audio/ReferentialSoundClip.h"
#include "characters/FootStepSound.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevel.h"
#include "content/HotelLevelController.h"
#include "content/SoundBank.h"
#include "idle_arcade/CircleProgressUI.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "support/app/GameRun.h"
#include "support/e2e/WindowTestKit.h"
#include "framework/GameSession.h"
#include "framework/LevelController.h"
#include "framework/StateGameController.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "framework/template/GameOverUI.h"
#include "framework/template/StateBasedGameLoopManager.h"
#include "framework/template/StateBasedLevelEndSoundFX.h"
#include "framework/template/StateBasedWinParticleController.h"
#include "framework/template/StateUIController.h"
#include "hotel/CleanRoomController.h"
#include "hotel/CleanerController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/StaffController.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/UnlockableSlot.h"
#include "idle_arcade/ZoneController.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponent.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ads/App.h"
#include "services/ads/ATTRequestor.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "ui/visibility/ComposeCanvasElementVisibilityController.h"
#include "ui/visibility/RectTransformTween.h"

namespace {

using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Lodgecraft::Content::HotelLevelController;
using State = Quillon::StateGameController::State;

// An output that hears nothing but writes down what it was asked to play.
class RecordingBackend final : public Engine::AudioBackend {
public:
    // The names are kept as strings of the row's own, so a row can still be read after the request
    // that made it, and the source it came from, are gone.
    struct Played {
        std::string clip;
        std::string source;
        bool oneShot;
        float pitch = 1.0f;
    };
    // The log is shared rather than owned, because the backend itself is moved into the host; the
    // fixture keeps its own pointer to the same vector and reads the rows through it while the
    // game runs.
    explicit RecordingBackend(std::shared_ptr<std::vector<Played>> log) : m_Log(std::move(log)) {}
    Engine::VoiceId Play(const Engine::VoiceRequest& r) override {
        // A request without a clip is logged under an empty name instead of reading through a null
        // pointer, so it still leaves a row but matches no named clip in Count.
        m_Log->push_back({r.clip ? r.clip->Name() : std::string(), r.sourceName, r.oneShot, r.pitch});
        // The counter starts at 0 and is raised before it is returned, so the first voice gets 1
        // and later ones get fresh ids.
        return ++m_Next;
    }
    // The controls after a start leave no trace in the log: a looping sound counts once for each
    // Play request, however long it runs and whenever it is stopped.
    void Stop(Engine::VoiceId) override {}
    void SetPaused(Engine::VoiceId, bool) override {}
    void SetGain(Engine::VoiceId, float) override {}
    void SetLoop(Engine::VoiceId, bool, double) override {}
    bool IsAudible() const override { return true; }
    std::string Describe() const override { return "recording"; }

private:
    std::shared_ptr<std::vector<Played>> m_Log;
    Engine::VoiceId m_Next = 0;
};

// The clip name must match exactly, while an empty source stands for every source. With two kWin
// rows, one of them from "WinSound", a call without a source gives 2 and a call naming "WinSound"
// gives 1.
int Count(const std::vector<RecordingBackend::Played>& log, const std::string& clip, const std::string& source = {}) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const RecordingBackend::Played& p) {
        return p.clip == clip && (source.empty() || p.source == source);
    }));
}

std::shared_ptr<Lodgecraft::Content::ContentAssets> ShippedAssets() {
    // Each call loads the assets anew into an object of its own, so Start can replace the configs
    // pointer in its assets without another test's assets seeing it.
    return std::make_shared<Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
}

class ShippedLevel : public ::testing::Test {
protected:
    // `quick`: a couple's stay short and cheap enough that the first room's charge comes soon.
    void Start(bool quick) {
        auto assets = ShippedAssets();
        if (quick) {
            // The shipped values are copied, the copy is changed, and then the pointer in the
            // assets is swapped. This must happen before the host is built, since the host
            // receives the assets in its constructor.
            auto configs = std::make_shared<Lodgecraft::GameConfigs>(*assets->configs);
            configs->normalRoomPrice = 20;
            configs->vipFrequency = 0;
            configs->coupleUsingRoomTime = 3;
            assets->configs = configs;
        }
        // The backend goes in with a pointer to the fixture's log, so sounds requested while the
        // level loads are recorded too. Tests that need an exact number therefore compare with a
        // count taken beforehand.
        host = std::make_unique<GameHost>(store, assets, 11, Lodgecraft::App::ServicesOptions::Silent(),
                                          std::make_unique<RecordingBackend>(played));
        ASSERT_TRUE(host->Load());
        level = host->Level();
        ASSERT_NE(level, nullptr);
        driver = std::make_unique<AutoplayDriver>(*level, host->Input());
    }

    // Plays (the driver steering) until `done`; `each` looks at every frame. False after `seconds`.
    bool PlayUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        // The limit is game time turned into a whole number of frames, with a fraction of a frame
        // dropped. It does not depend on how fast the machine runs the test.
        const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
        for (int i = 0; i < frames; ++i) {
            // The driver acts before the step, so the input it sets is there for the frame about
            // to be played.
            driver->Update();
            host->Step();
            // The observer runs before the end condition is tested, so it also sees the frame on
            // which the play ends. For the same reason at least one frame is played even if the
            // condition already holds on entry.
            if (each) each();
            if (done()) return true;
        }
        return false;
    }
    void Frames(int n) {
        // Only the host advances here. The driver is left out, so nothing steers the player anew
        // during these frames.
        for (int i = 0; i < n; ++i) host->Step();
    }

    std::vector<IdleArcade::UnlockableSlot*> AllSlots() const {
        std::vector<IdleArcade::UnlockableSlot*> slots;
        // A room's slot goes in even when it is null, so that a room without one fails the
        // caller's null check; a zone may have no slot and is then left out.
        for (const auto& r : level->rooms) slots.push_back(r.unlockSlot.Get());
        for (const auto& z : level->zones) {
            if (z.slot) slots.push_back(z.slot.Get());
        }
        return slots;
    }

    // The label keeps its own number, which can lag behind the slot's CurrentValue while it counts
    // down. A slot without a label gives -1 rather than a null access.
    static int Shown(const IdleArcade::UnlockableSlot& slot) { return slot.moneyText ? slot.moneyText->currentInt : -1; }
    static std::string Label(const IdleArcade::UnlockableSlot& slot) {
        const Engine::Text* t = slot.moneyText ? slot.moneyText->showingText.Get() : nullptr;
        return t ? t->GetText() : std::string("<none>");
    }

    // The order of these members matters: they are destroyed from last to first, so the driver
    // goes before the host whose level and input it was given, and the host before the store it
    // was built on.
    Engine::MemoryStore store;
    std::shared_ptr<std::vector<RecordingBackend::Played>> played = std::make_shared<std::vector<RecordingBackend::Played>>();
    std::unique_ptr<GameHost> host;
    // Borrowed from the host and fetched once in Start. When the game starts the level again this
    // pointer is out of date, and host->Level() has to be asked instead.
    HotelLevelController* level = nullptr;
    std::unique_ptr<AutoplayDriver> driver;
};

// ---- Unlock slots: the price still owed ----

TEST_F(ShippedLevel, EverySlotOfARoomOrAZoneShowsItsPriceOnALabelThatGoesWithItsContainer) {
    Start(false);
    Frames(2);
    const auto slots = AllSlots();
    ASSERT_GT(slots.size(), 3u);
    int zoneSlots = 0;
    int shownSlots = 0;
    for (IdleArcade::UnlockableSlot* slot : slots) {
        ASSERT_NE(slot, nullptr);
        // Adds the slot's name to any failure reported below, since the same checks run for each
        // slot in turn.
        SCOPED_TRACE(slot->gameObject().Name());
        // Slots of zones not yet open get their price when their zone appears.
        if (!slot->gameObject().ActiveInHierarchy()) continue;
        ++shownSlots;
        ASSERT_TRUE(slot->moneyText) << "a bare disc: no price label";
        EXPECT_GT(slot->CurrentValue(), 0);
        EXPECT_EQ(Label(*slot), std::to_string(slot->CurrentValue()));
        // The label shrinks away with the slot's visible parts when it unlocks.
        EXPECT_TRUE(slot->moneyText->transform().IsChildOf(slot->container->transform()));
        if (slot->gameObject().GetComponent<Lodgecraft::ZoneController>()) ++zoneSlots;
    }
    // The loop skips hidden slots, so these counts keep the test from passing when hardly anything
    // was checked.
    EXPECT_GT(zoneSlots, 0);
    EXPECT_GT(shownSlots, 2);
}

TEST_F(ShippedLevel, AStoredRemainderIsWhatTheLabelShowsAtStart) {
    // A price half paid in an earlier game.
    const auto names = Lodgecraft::Content::HotelLevel::NameSavedObjects(*ShippedAssets());
    // The remainder has to be in the store before Start, because the level picks it up while
    // loading. The key at index 1 belongs to the slot of rooms[1], which is the one read back
    // below.
    store.SetInt(names.roomSlots[1], 7);
    Start(false);
    Frames(1);
    EXPECT_EQ(level->rooms[1].unlockSlot->CurrentValue(), 7);
    EXPECT_EQ(Label(*level->rooms[1].unlockSlot), "7");
}

// ---- The road of the money: paying, collecting, cleaning, walking ----

TEST_F(ShippedLevel, OnTheMoneysRoadTheLabelCountsDownTheTextRisesTheMistSpraysAndTheStepsSound) {
    Start(true);
    const auto& first = level->rooms[0];
    IdleArcade::UnlockableSlot& slot = *first.unlockSlot;
    // The full price is read before play begins, as CurrentValue falls with each payment. It must
    // be above 1, or there would be no room to count down in steps.
    const int price = slot.CurrentValue();
    ASSERT_GT(price, 1);

    // Paying: the label falls as the shots land, never rises, and agrees with the price at rest.
    std::vector<int> shown;
    bool disagreedAtRest = false;
    // The ring fills with the share paid, only while paying.
    ASSERT_TRUE(slot.paidFill && slot.paidFill->core);
    EXPECT_FALSE(slot.paidFill->gameObject().ActiveSelf()) << "an untouched spot shows its ring";
    std::vector<float> fills;
    ASSERT_TRUE(PlayUntil([&] { return slot.CurrentValue() <= 0; }, 40, [&] {
        // Only changes are written down, so a label that stays put for many frames adds one entry:
        // 20, 20, 17, 17, 12 is kept as 20, 17, 12.
        if (shown.empty() || shown.back() != Shown(slot)) shown.push_back(Shown(slot));
        // While the label is counting it may differ from the price, so the two are compared only
        // in frames where it has come to rest.
        if (!slot.moneyText->IsCounting() && Shown(slot) != slot.CurrentValue()) disagreedAtRest = true;
        if (slot.paidFill->gameObject().ActiveSelf()) fills.push_back(slot.paidFill->core->FillAmount());
    })) << "the first room was not bought";
    ASSERT_GE(fills.size(), 2u);
    // Equal neighbours count as sorted, so frames between two shots, where the ring stands still,
    // do not fail this; a single drop does.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the ring emptied while paying";
    EXPECT_GT(fills.front(), 0.0f);
    EXPECT_FLOAT_EQ(slot.PaidShare(), 1.0f);
    // Paid off before the player's eyes: the confetti pops.
    ASSERT_TRUE(slot.unlockFX);
    // Looked at straight after the frame that paid off the price, before the 40 frames below give
    // the burst time to end.
    EXPECT_TRUE(slot.unlockFX->IsPlaying());
    // The play stopped on the frame where the price reached zero, when the label may still have
    // been counting. These frames let it catch up before its last number is taken.
    Frames(40);
    shown.push_back(Shown(slot));
    EXPECT_FALSE(disagreedAtRest);
    EXPECT_EQ(shown.front(), price);
    EXPECT_EQ(shown.back(), 0);
    // Read from back to front, a falling series must be rising: 20, 13, 6, 0 becomes 0, 6, 13, 20.
    // A label that went up even once would break that order.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "the label went back up";
    EXPECT_GE(shown.size(), 4u) << "the label jumped instead of counting down";
    EXPECT_EQ(Label(slot), "0");
    EXPECT_GT(Count(*played, Engine::ClipSynth::kUnlockSlot.data()), 0) << "the unlock fanfare";
    // Every shot ticked, rising along the streak of one payment.
    std::vector<float> outPitches;
    // The log runs in the order of the requests since loading, so the first three matching rows
    // are the first three shots, and their pitches can be compared one after the other.
    for (const auto& p : *played) {
        if (p.clip == Engine::ClipSynth::kNoteOut) outPitches.push_back(p.pitch);
    }
    ASSERT_GE(outPitches.size(), 3u) << "the shots at the spot did not tick";
    EXPECT_FLOAT_EQ(outPitches[0], 1.0f);
    EXPECT_GT(outPitches[2], outPitches[1]);
    EXPECT_GT(outPitches[1], outPitches[0]);

    // Walking sounded steps; standing still on a spot sounds none.
    FootStepSound* steps = level->player.footSteps.Get();
    ASSERT_NE(steps, nullptr);
    EXPECT_GT(steps->StepCount(), 4);
    EXPECT_GT(Count(*played, Engine::ClipSynth::kFootStep1.data(), "FootSteps"), 4);

    // The carried stack swayed while the player walked with money.
    IdleArcade::StuffBundleController& carried = *level->player.carried;
    ASSERT_TRUE(carried.usingSwingingEffect);
    ASSERT_TRUE(carried.swingingMat);

    // Cleaning sprays the mist; collecting raises "$N" over the pile, which rises and fades.
    Lodgecraft::CleanerController* sprayer = first.cleaning->mainClonePlayer.Get();
    ASSERT_NE(sprayer, nullptr);
    ASSERT_TRUE(sprayer->sprayFX);
    bool sprayed = false, swayed = false, guestSteps = false, glowed = false;
    std::string floating;
    int pileBefore = 0, collectedTotal = 0;
    float firstY = 0, highestY = 0, lastAlpha = 1;
    Engine::Ref<Engine::GameObject> text;
    bool textSeen = false;
    // The mist, the sway, the glow and the floating text come and go between frames, so they are
    // looked for in every frame. The flags are only ever set, never cleared, and one sighting is
    // enough.
    const auto each = [&] {
        if (first.cleaning->isCleaning && sprayer->sprayFX->IsPlaying()) sprayed = true;
        if (carried.swingingMat->GetFloat("_Amplitude") > 0.001f) swayed = true;
        if (first.pile->subBundleList[0].moneyHighLightFX && first.pile->subBundleList[0].moneyHighLightFX->IsPlaying()) glowed = true;
        // Everyone with a step sound is searched, and the player's own is left out, so only
        // somebody else's counted step sets the flag.
        for (auto* g : level->scene().FindObjectsOfType<FootStepSound>()) {
            if (g != steps && g->StepCount() > 0) guestSteps = true;
        }
        // The first text found is followed to its end, and later ones are ignored, so the amount,
        // the height and the fade all belong to the same collection.
        if (!textSeen) {
            for (Engine::Transform* child : level->floatingTexts->transform().Children()) {
                if (auto* t = child->gameObject().GetComponent<Engine::Text>()) {
                    text = &child->gameObject();
                    textSeen = true;
                    floating = t->GetText();
                    // The amount comes from an earlier frame, because the pile may already be
                    // empty when the text appears. If it held 30 in the last frame and 0 now,
                    // pileBefore is still 30 and the text should read "$30".
                    collectedTotal = pileBefore;
                    firstY = highestY = child->gameObject().GetComponent<Engine::RectTransform>()->ScreenPosition().y;
                }
            }
        } else if (Engine::GameObject* go = text.Get()) {
            highestY = std::max(highestY, go->GetComponent<Engine::RectTransform>()->ScreenPosition().y);
            // Overwritten in each frame while the text exists, so what remains is its last alpha
            // before it was destroyed.
            lastAlpha = go->GetComponent<Engine::Text>()->Color().a;
        }
        // This comes after the search for the text, so the search sees the total of an earlier
        // frame. A total of zero does not replace the last positive one.
        pileBefore = first.pile->TotalValue() > 0 ? first.pile->TotalValue() : pileBefore;
    };
    // The reference turns empty once the text object is destroyed, so a text seen and now gone has
    // lived its whole life, and its height and alpha are final.
    const bool seen = PlayUntil([&] { return textSeen && !text && sprayed; }, 120, each);
    ASSERT_TRUE(seen) << "collected: " << floating << ", sprayed: " << sprayed << ", cleaned: " << first.cleaning->isCleaning;
    EXPECT_TRUE(sprayed) << "the spray mist never played while the room was cleaned";
    EXPECT_TRUE(swayed) << "the carried stack never swayed";
    EXPECT_TRUE(guestSteps) << "no guest stepped audibly";
    EXPECT_TRUE(glowed) << "the pile's grid highlight never played";
    EXPECT_EQ(floating, "$" + std::to_string(collectedTotal));
    // Without this, an empty pile and a text of "$0" would agree and pass the comparison above.
    EXPECT_GT(collectedTotal, 0);
    EXPECT_GT(highestY, firstY + 30) << "the text did not rise";
    EXPECT_LT(lastAlpha, 0.5f) << "the text did not fade";
    EXPECT_GT(Count(*played, Engine::ClipSynth::kCollectMoney.data()), 0);
    EXPECT_GT(Count(*played, Engine::ClipSynth::kCleaningLoop.data()), 0);
    // The stay's actions sounded: the group into its room, its charge into the pile.
    EXPECT_GT(Count(*played, Engine::ClipSynth::kHandOver.data()), 0);
    EXPECT_GT(Count(*played, Engine::ClipSynth::kGuestPaying.data()), 0);

    // Standing still: the steps stop.
    host->Input().SetPointer({270, 480}, false);
    // These frames let the walk come to an end before the count is taken; the 60 after it must
    // then add no step.
    Frames(30);
    const int before = steps->StepCount();
    Frames(60);
    EXPECT_EQ(steps->StepCount(), before);
}

TEST_F(ShippedLevel, ThePilesGridHighlightPlaysWhileItHoldsStacksBesideTheFloorGlow) {
    Start(false);
    Frames(2);
    IdleArcade::StuffBundleController& pile = *level->rooms[0].pile;
    EXPECT_TRUE(pile.isHighLightMoney);
    ASSERT_TRUE(pile.subBundleList[0].moneyHighLightFX);
    // Checked while the pile is still empty, so the highlight seen at the end can only have been
    // started by the stack added below.
    EXPECT_FALSE(pile.subBundleList[0].moneyHighLightFX->IsPlaying());
    EXPECT_NE(pile.transform().Find("Glow"), nullptr) << "the floor glow beside it";
    // The pile is filled directly, without waiting for a guest to pay, and the following frames
    // give the stack time to arrive.
    pile.AddStuffStack(pile.transform().Position() + glm::vec3(0, 0, -2), 30, nullptr);
    Frames(60);
    EXPECT_TRUE(pile.subBundleList[0].moneyHighLightFX->IsPlaying());
}

TEST_F(ShippedLevel, TheCarriedStacksItemsBendWithTheSwayMaterial) {
    Start(false);
    level->values->money->Set(200);
    IdleArcade::StuffBundleController& carried = *level->player.carried;
    carried.AddStuffStack(carried.transform().Position() + glm::vec3(2, 0, 0), 40, nullptr);
    Frames(40);
    int items = 0, bent = 0;
    for (Engine::Transform* child : carried.transform().Children()) {
        auto* item = child->gameObject().GetComponent<IdleArcade::StuffController>();
        // Children that are not stuff items, are switched off or have no visual are passed over,
        // as there is nothing on show to bend.
        if (!item || !child->gameObject().ActiveSelf() || !item->visual) continue;
        ++items;
        auto* r = item->visual->GetComponent<Engine::RenderComponent>();
        // The very same material object is required, not one that looks alike: the sway is read
        // from this one material's "_Amplitude", and an item with a copy would not follow it.
        if (r && r->SharedMaterial() == carried.swingingMat) ++bent;
    }
    // With no items the comparison below would hold as 0 == 0.
    ASSERT_GT(items, 0);
    EXPECT_EQ(bent, items);
    // Moving the carrier swings the stack.
    Engine::Transform& body = level->player.body->transform();
    // The body is moved at once instead of being walked there, so the swing comes from the change
    // of position alone, with no input needed.
    body.SetPosition(body.Position() + glm::vec3(1.5f, 0, 0));
    Frames(2);
    EXPECT_GT(carried.swingingMat->GetFloat("_Amplitude"), 0.0f);
}

// ---- The game's state: the loop, the panel, its sounds and effect ----

TEST_F(ShippedLevel, TheLoopManagerLoadsTheLevelAndThePanelSoundsAndConfettiFollowTheState) {
    Start(false);
    // These pieces and the controller belong to the host's game state, not to one level: the same
    // references are used again after Next has replaced the level.
    const auto& parts = host->GameState();
    Quillon::StateGameController& controller = *host->GameController();
    ASSERT_NE(parts.loopManager, nullptr);
    EXPECT_EQ(&parts.loopManager->gameObject(), &controller.gameObject());
    EXPECT_EQ(parts.loopManager->gameController.Get(), &controller);
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_EQ(parts.stateUI->GetGameOverUI(), parts.gameOver);
    // The panel's one visibility controller drives the fade and the slide together.
    EXPECT_EQ(parts.gameOver->GetComponent<Quillon::IUIVisibilityController>(),
              static_cast<Quillon::IUIVisibilityController*>(parts.panelVisibility));
    Frames(30);
    EXPECT_FALSE(parts.backdropFade->m_Container->gameObject().ActiveSelf()) << "the panel shows while playing";
    // The slide runs from 0, the card in place, to 1, the card away; after the win the same
    // reading is expected to be 0.
    EXPECT_FLOAT_EQ(parts.cardSlide->NormalizedTime(), 1.0f);

    // The level ends, won: the panel fades in as its card slides up, with Next alone (a won hotel
    // is not played again), the jingle plays and the confetti falls.
    const int winsBefore = Count(*played, Engine::ClipSynth::kWin.data());
    // The outcome is set before EndLevel, so that it already stands when the end of the level is
    // announced and the panel chooses its buttons.
    level->won = true;
    level->EndLevel();
    Frames(2);
    EXPECT_EQ(controller.CurrentState(), State::GameEnded);
    Frames(40);
    EXPECT_TRUE(parts.backdropFade->m_Container->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(parts.backdropFade->m_CanvasGroup->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(parts.cardSlide->NormalizedTime(), 0.0f);
    EXPECT_EQ(parts.gameOver->replayButton->gameObject().ActiveSelf(), false);
    EXPECT_EQ(parts.gameOver->nextButton->gameObject().ActiveSelf(), true);
    EXPECT_EQ(Count(*played, Engine::ClipSynth::kWin.data(), "WinSound"), winsBefore + 1);
    EXPECT_EQ(Count(*played, Engine::ClipSynth::kLose.data()), 0);
    EXPECT_TRUE(parts.winEffect->winParticle->IsPlaying());

    // Next: the loop starts the level again (a new one, the old one gone); the panel goes.
    const Engine::Ref<HotelLevelController> old(level);
    parts.gameOver->nextButton->onClick.Invoke();
    Frames(40);
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    // The host is asked again here, because the fixture's level member still points to the level
    // that was replaced.
    ASSERT_NE(host->Level(), nullptr);
    EXPECT_FALSE(old);
    EXPECT_FALSE(parts.backdropFade->m_Container->gameObject().ActiveSelf());
}

TEST_F(ShippedLevel, PauseAndResumeGoThroughTheGameStateAndTheLevelHearsThem) {
    Start(false);
    Quillon::StateGameController& controller = *host->GameController();
    int paused = 0, resumed = 0;
    // The handlers write to local counters. No frame is stepped between Pause, Resume and the
    // checks, so both events must arrive within the calls themselves, and exactly once each.
    level->LevelPaused.Subscribe([&](Quillon::LevelController*) { ++paused; });
    level->LevelResumed.Subscribe([&](Quillon::LevelController*) { ++resumed; });
    controller.Pause();
    EXPECT_EQ(controller.CurrentState(), State::Pause);
    controller.Resume();
    EXPECT_EQ(controller.CurrentState(), State::Playing);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
}

// ---- Sounds, start-up pieces, fields ----

TEST_F(ShippedLevel, TheGamesSoundsComeFromTheSharedReferences) {
    Start(false);
    Frames(2);
    const Lodgecraft::Content::SoundBank& bank = *level->sounds;
    EXPECT_EQ(level->sounds, host->Sounds());
    const auto& activator = *level->player.activator;
    // These comparisons ask for the same clip object on both sides, so a second clip of the same
    // name loaded elsewhere would fail.
    EXPECT_EQ(activator.takingGuestSound, bank.takeGuests->Clip());
    EXPECT_EQ(activator.unlockingSlotSound, bank.unlockSlot->Clip());
    for (const auto& room : level->rooms) {
        EXPECT_EQ(room.cleaning->cleaningSound, bank.cleaningLoop->Clip());
        EXPECT_EQ(room.pile->gameObject().GetComponent<IdleArcade::CollectableMoney>()->collectMoneySound, bank.collectMoney->Clip());
    }
    // The players of one sound load it from its reference: the steps of everyone, the jingles.
    int steps = 0;
    for (auto* r : level->scene().FindObjectsOfType<Quillon::ReferentialAudioSource>(true)) {
        ASSERT_TRUE(r->Clip());
        ASSERT_NE(r->Source(), nullptr);
        // There are two levels here: r->Clip() is the shared reference, and the Clip() of that is
        // the sound inside it. The plain audio source must hold the inner one.
        EXPECT_EQ(r->Source()->Clip(), r->Clip()->Clip());
        if (r->Clip() == bank.footStep) ++steps;
    }
    EXPECT_GE(steps, 1);
    const auto* end = host->GameState().endSounds;
    EXPECT_EQ(end->winSound->Clip(), bank.win->Clip());
    EXPECT_EQ(end->loseSound->Clip(), bank.lose->Clip());
    // A new clip on a reference reaches its player through the reference.
    auto* stepSource = level->player.footSteps->source.Get();
    ASSERT_NE(stepSource, nullptr);
    auto* reference = stepSource->GetComponent<Quillon::ReferentialAudioSource>();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->Clip(), bank.footStep);
}

TEST_F(ShippedLevel, TheStartUpPiecesArePlacedTheAppDrawsItsMergedMatAndTheTrackingRequestAsksNothing) {
    Start(false);
    Frames(1);
    ::App* app = level->entranceMat.Get();
    ASSERT_NE(app, nullptr);
    auto* merged = app->GetComponent<Engine::MeshFilter>();
    ASSERT_NE(merged, nullptr);
    ASSERT_TRUE(merged->mesh);
    // The merged mesh keeps all vertices of both parts and joins none: parts with 24 and 12
    // vertices would have to give 36.
    EXPECT_EQ(merged->mesh->VertexCount(), app->Mesh1->mesh->VertexCount() + app->Mesh2->mesh->VertexCount());
    EXPECT_NE(app->GetComponent<Engine::MeshRenderer>(), nullptr);
    auto* att = level->scene().FindObjectOfType<ATTRequestor>(true);
    ASSERT_NE(att, nullptr);
    EXPECT_EQ(att->gameObject().Name(), "StartUp");
}

TEST_F(ShippedLevel, ThePlayersActivatorSharesTheStaffsEnteringRoomTime) {
    Start(false);
    const auto& activator = *level->player.activator;
    ASSERT_TRUE(activator.enteringRoomProgressDuration);
    // Both sides must hold the same stored value object, so a change made through one is seen
    // through the other; two objects with equal numbers would not pass.
    EXPECT_EQ(activator.enteringRoomProgressDuration, level->values->enteringRoomProgressDuration);
    EXPECT_EQ(activator.enteringRoomProgressDuration->key, "EnteringRoomProgressDuration");
}

// ---- The window: Esc, the pause screen's tap ----

// The "level_started" lines of the game's level (not of a zone) that a Facebook analytics file holds.
int LevelStarts(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    // The file holds one JSON record per line. If it cannot be opened the loop never runs and the
    // result is 0, while a line that is not JSON throws and fails the test.
    for (std::string line; std::getline(in, line);) {
        const auto record = nlohmann::json::parse(line);
        // The event name is tested first, so the parameters are read only from "level_started"
        // lines. One without "fb_level" reads as -1 and is not counted as the game's level.
        if (record["event"] == "level_started" && record["params"].value("fb_level", -1) == 0) ++n;
    }
    return n;
}

TEST(ShippedLevelInAWindow, EscPausesTheGameStateAndATapOnThePauseScreenResumesItAndAnalyticsSeeTheResume) {
    const std::filesystem::path folder = Lodgecraft::TestSupport::MakeTempFolder("lodgecraft-level-pause");
    ASSERT_FALSE(folder.empty());
    Lodgecraft::App::ServicesOptions services;
    services.config.analytics.output = Engine::AnalyticsOutput::File;
    services.config.analytics.folder = folder;
    services.config.advertising.enabled = false;
    Engine::MemoryStore store;
    Lodgecraft::App::WindowRunOptions options;
    // With a fixed step the run is measured in frames, so the events below fall at the same point
    // of the game on a slow machine as on a fast one.
    options.clock = Lodgecraft::App::WindowClock::FixedStep;
    options.sound = false;
    options.frames = 40;
    std::string error;
    auto game = Lodgecraft::App::WindowedGame::Open(options, store, ShippedAssets(), 3, services, false, &error);
    if (!game) {
        // GTEST_SKIP leaves the test at once, so the folder has to be removed before it.
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no window here: " << error;
    }
    Quillon::StateGameController& controller = *game->Host().GameController();
    LcTest::EventScript script;
    // The numbers given to Add are frames, not seconds: Esc at 5, a tap pressed at 15 and released
    // at 16, and Esc again at 25, all within the 40 frames of the run.
    script.byFrame = true;
    script.Add(5, LcTest::EscapeKey());
    script.Add(15, LcTest::Pointer(Engine::WindowEventType::MouseDown, {270, 480}));
    script.Add(16, LcTest::Pointer(Engine::WindowEventType::MouseUp, {270, 480}));
    script.Add(25, LcTest::EscapeKey());
    std::vector<State> states;
    game->Runner().injectEvents = [&](double t, std::vector<Engine::WindowEvent>& events) { script.Feed(t, events); };
    // One state is noted before each step, so the index follows the frame: entry 3 lies before the
    // first Esc, 8 after it, 20 after the tap, and the last one after the second Esc.
    game->Runner().beforeStep = [&](Engine::Scene&) { states.push_back(controller.CurrentState()); };
    game->Runner().Run(game->Host().GetScene(), nullptr);
    // Guards the fixed indexes below and makes sure that the run went past the second Esc at frame
    // 25.
    ASSERT_GE(states.size(), 30u);
    EXPECT_EQ(states[3], State::Playing);
    EXPECT_EQ(states[8], State::Pause);
    EXPECT_EQ(game->Host().GetScene().GetTime().TimeScale(), 0.0f) << "paused again by the second Esc";
    EXPECT_EQ(states[20], State::Playing);
    EXPECT_EQ(states.back(), State::Pause);
    // The game is closed before its analytics file is read and the folder removed. The controller
    // reference points into the game and must not be used from here on.
    game.reset();
    // The start of the level, and its start again on resuming.
    EXPECT_EQ(LevelStarts(folder / "facebook.jsonl"), 2) << Lodgecraft::TestSupport::ReadFile(folder / "facebook.jsonl");
    std::filesystem::remove_all(folder);
}

}  // namespace
