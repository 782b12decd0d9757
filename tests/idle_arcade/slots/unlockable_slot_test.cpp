// Paying into unlockable slots through the player's interaction driver: shot sizes, the end of a
// payment, money that is neither created nor lost (also when the driver is served again while stacks
// still fly), the unlock and its persistence, and zones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/ZoneAppearAnimation.h"
#include "idle_arcade/ZoneController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;
using IdleArcade::UnlockableSlot;

namespace {

// Sends money from the player's stack into unlockable slots frame by frame and checks that the
// sums agree on the way. The activator takes a shot from the money and the carried pile, the stack
// flies to the slot's icon, and the slot credits it on landing; once the price reaches zero the
// container shrinks and OnHidingCanvasDone fires, which opens rooms and zones. Lot builds one slot
// and a player, Pay steps the scene and records the shots, and MoneyHolds checks the balance. The
// store is created outside the scene, so a test can fill it beforehand or carry it into a second
// scene. This name is both the slot's object name and its key in that store.
const char* const kSlotName = "Level_1_UnlockableSlot_0";
const glm::vec3 kSlotAt{0, 0, 0};
const glm::vec3 kAway{8, 0, 8};

// Builds a short clip whose name matters more than its sound: tests ask the audio backend how
// often a clip of that name was played.
std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name) {
    return Engine::AudioClip::FromFloat(name, 8000, 1, std::vector<float>(80, 0.1f));
}

// The player: a kinematic body with a trigger, the interaction driver, its guest line and its
// carried money stack. Input comes from a script.
struct Player {
    GameObject* go = nullptr;
    TriggerSlotActivator* activator = nullptr;
    FollowingLineController* line = nullptr;
    IdleArcade::StuffBundleController* carried = nullptr;
};

// Both users call this while their build guard is open, so the fields are set before the first
// frame. The returned struct holds plain pointers to objects the scene owns and must not be used
// after that scene is gone.
Player AddPlayer(Scene& s, const Values& values, glm::vec3 at) {
    Player p;
    p.go = &s.CreateGameObject("Player");
    p.go->transform().SetPosition(at);
    auto& body = p.go->AddComponent<Engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& sphere = p.go->AddComponent<Engine::SphereCollider>();
    sphere.SetRadius(0.4f);
    sphere.SetIsTrigger(true);
    p.go->AddComponent<Engine::AudioSource>();
    p.line = &p.go->AddComponent<FollowingLineController>();
    p.line->capability = values.playerCapability;
    p.line->pointTemplate = Prefab("Point", [](Scene& scene) -> GameObject& {
        GameObject& point = scene.CreateGameObject("Point");
        point.AddComponent<FollowingPointController>();
        return point;
    });
    // The pile is a child of the player and moves along with it, so thrown stacks start from
    // wherever the player stands.
    p.carried = &AddPile(s.CreateGameObject("Carried", &p.go->transform()));
    p.activator = &p.go->AddComponent<TriggerSlotActivator>();
    // The activator draws on two records of the same money, the stored number and the visible
    // pile. Whoever changes one from outside has to change the other, as the Lot constructor does.
    p.activator->moneyStorage = values.money;
    p.activator->moneyBundleController = p.carried;
    p.activator->leadingProgressDuration = values.leadingDuration;
    p.activator->takingGuestSound = Clip("TakeGuests");
    p.activator->unlockingSlotSound = Clip("UnlockSlot");
    p.activator->joystick = AddSteering(s);
    return p;
}

// A floor with one unlockable slot (its money icon `iconOffset` away) and the player away from it.
struct Lot {
    // The store belongs to the caller, so it can be filled before the Lot exists and read through
    // the caller's own variable. No frame is stepped in here: the slot starts with the test's
    // first Step, which lets a test look at the very beginning.
    Lot(Engine::MemoryStore& store, int price, int money, glm::vec3 iconOffset = {3, 0, 0}) : values(store), world(store) {
        values.money->Set(money);
        Scene& s = *world.scene;
        audio = &s.AddSystem<Engine::AudioSystem>();
        auto script = std::make_unique<Engine::ScriptedInputSource>();
        input = script.get();
        s.AddSystem<Engine::Input>(std::move(script));
        {
            auto build = s.Build();
            GameObject& go = s.CreateGameObject(kSlotName);
            go.transform().SetPosition(kSlotAt);
            slot = &go.AddComponent<UnlockableSlot>();
            slot->currentValue = price;
            slot->moneyIcon = &s.CreateGameObject("MoneyIcon", &go.transform());
            // The distance to the icon sets the flight time. Stacks cover about 10 units a second,
            // so the default 3 units take about 0.3 s and an offset of 12 takes 1.2 s.
            slot->moneyIcon->transform().SetLocalPosition(iconOffset);
            slot->container = &s.CreateGameObject("Container", &go.transform());
            slot->centerGroup = &s.CreateGameObject("CenterGroup", &go.transform());
            // The three animations join up: 1 to 1.2, back to 1, then down to 0.01. Run one after
            // another they take 0.1 + 0.1 + 0.2 = 0.4 s, so a wait of 0.5 s covers the whole
            // unlock.
            slot->scaleUpAnimationConfig = Linear(0.1f, 1, 1.2f);
            slot->scaleDownAnimationConfig = Linear(0.1f, 1.2f, 1);
            slot->hidingScaleAnimationConfig = Linear(0.2f, 1, 0.01f);
            auto& box = go.AddComponent<Engine::BoxCollider>();
            // The box reaches one unit from its centre in each direction, far short of the
            // player's starting position at kAway.
            box.SetSize(glm::vec3(2, 2, 2));
            box.SetIsTrigger(true);
            player = AddPlayer(s, values, kAway);
        }
        // Makes the pile match the money before any payment; MoneyHolds compares the two on each
        // frame.
        player.carried->SetStuffStackImmediately(money);
        // Subscribing before the first frame also catches a slot that is paid off from the start.
        // The lambda keeps `this`, so a Lot has to stay at the address where it was built.
        slot->OnHidingCanvasDone.Subscribe([this] { ++hidingDone; });
        world.Bake();
    }

    Engine::NullAudioBackend& Backend() const { return static_cast<Engine::NullAudioBackend&>(audio->Backend()); }
    int Money() const { return values.money->Get(); }
    void WalkTo(glm::vec3 at) { player.go->transform().SetPosition(at); }
    double Now() const { return world.scene->GetTime().UnscaledTimeExact(); }

    Values values;
    World world;
    Engine::AudioSystem* audio = nullptr;
    Engine::ScriptedInputSource* input = nullptr;
    UnlockableSlot* slot = nullptr;
    Player player;
    int hidingDone = 0;
};

// What a payment did, frame by frame, with the money checked on every frame: what left the money
// is either credited to the slot or flying to it, and the carried stack always shows the money.
struct PaymentRecord {
    std::vector<int> shots;
};

::testing::AssertionResult MoneyHolds(const Lot& lot, int moneyBefore, int priceBefore) {
    const int credited = priceBefore - lot.slot->CurrentValue();
    const int taken = moneyBefore - lot.Money();
    if (taken != credited + lot.slot->PendingValue()) {
        return ::testing::AssertionFailure() << "taken " << taken << ", credited " << credited << ", flying "
                                             << lot.slot->PendingValue();
    }
    if (lot.player.carried->TotalValue() != lot.Money()) {
        return ::testing::AssertionFailure() << "carried " << lot.player.carried->TotalValue() << ", money " << lot.Money();
    }
    return ::testing::AssertionSuccess();
}

// Steps whole frames for the given time and lists by how much the money fell in each frame where
// it fell. The two starting amounts belong to the payment and not to this call, so a payment
// watched in several calls passes the same pair each time.
PaymentRecord Pay(Lot& lot, double seconds, int moneyBefore, int priceBefore) {
    PaymentRecord record;
    int last = lot.Money();
    // The cast drops a partial frame, so the time stepped can be slightly shorter than asked for.
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        lot.world.Step();
        if (lot.Money() < last) record.shots.push_back(last - lot.Money());
        last = lot.Money();
        EXPECT_TRUE(MoneyHolds(lot, moneyBefore, priceBefore)) << "frame " << i;
    }
    return record;
}

}  // namespace

// The table fits a shot of one twentieth of the starting price, at least 1, and no more than the
// money left. For 1000 that is 50, twenty times over; it stays 50 as the price falls, so the share
// is not taken from the remainder. With 70 in hand the shots are 50 and 20, leaving 930. For 7 the
// twentieth rounds down to 0 and is raised to 1, which gives seven shots.
TEST(UnlockableSlot, StandingOnItPaysAShareOfThePriceEveryShotUntilThePriceOrTheMoneyIsGone) {
    struct Case {
        int price, money;
        std::vector<int> shots;
        int priceAfter;
    };
    const std::vector<Case> cases{
        {1000, 5000, std::vector<int>(20, 50), 0},
        {1000, 70, {50, 20}, 930},
        {7, 100, std::vector<int>(7, 1), 0},
        {1, 1, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "price " << c.price << ", money " << c.money);
        Engine::MemoryStore store;
        Lot lot(store, c.price, c.money);
        // One frame lets the slot start before the player walks onto it.
        lot.world.Step();
        lot.WalkTo(kSlotAt);
        const PaymentRecord record = Pay(lot, 3.0, c.money, c.price);
        EXPECT_EQ(record.shots, c.shots);
        EXPECT_EQ(lot.slot->CurrentValue(), c.priceAfter);
        // The money falls by exactly what the price fell: 5000 turns into 4000 for a price of
        // 1000, although more was available.
        EXPECT_EQ(lot.Money(), c.money - (c.price - c.priceAfter));
        EXPECT_EQ(lot.slot->PendingValue(), 0);
        EXPECT_EQ(lot.player.activator->CurrentTriggerSlot(), nullptr);  // the payment ended
        // Unlocking, the hiding event and the sound go together: once each for a paid-off slot and
        // not at all when the money ran out first.
        const bool paidOff = c.priceAfter == 0;
        EXPECT_EQ(lot.slot->IsUnlocked(), paidOff);
        EXPECT_EQ(lot.hidingDone, paidOff ? 1 : 0);
        EXPECT_EQ(lot.Backend().CountPlayed("UnlockSlot"), paidOff ? 1 : 0);
        EXPECT_EQ(store.GetInt(kSlotName, -1), c.priceAfter);
    }
}

TEST(UnlockableSlot, ThePriceDropsOnlyAsTheThrownStacksLand) {
    Engine::MemoryStore store;
    Lot lot(store, 1000, 5000, {12, 0, 0});  // 1.2 s of flight
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    // Half a second is enough for several shots but shorter than the 1.2 s flight, so money has
    // gone while the price is untouched.
    Pay(lot, 0.5, 5000, 1000);
    EXPECT_LT(lot.Money(), 5000);
    EXPECT_EQ(lot.slot->CurrentValue(), 1000);
    EXPECT_EQ(lot.slot->PendingValue(), 5000 - lot.Money());
    // Still measured from 5000 and 1000, since this is the same payment going on.
    Pay(lot, 2.0, 5000, 1000);
    EXPECT_EQ(lot.slot->CurrentValue(), 0);
    EXPECT_EQ(lot.Money(), 4000);
}

TEST(UnlockableSlot, TheStoreHoldsThePriceLessWhatIsFlyingThere) {
    Engine::MemoryStore store;
    Lot lot(store, 1000, 5000, {12, 0, 0});  // 1.2 s of flight
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    Pay(lot, 0.5, 5000, 1000);
    // Without stacks in the air the checks below would hold trivially, so the test stops here if
    // there are none.
    ASSERT_GT(lot.slot->PendingValue(), 0);
    EXPECT_EQ(lot.slot->CurrentValue(), 1000);
    // Money that has left the player is paid in the save, landed or not: the money plus what the
    // save holds as paid stays what it was at every moment.
    EXPECT_EQ(store.GetInt(kSlotName, -1), 1000 - (5000 - lot.Money()));
    // The loop covers the remaining shots and the landings. It asserts instead of expecting, so
    // the first frame that breaks the sum ends the test instead of flooding the output.
    for (int i = 0; i < 150; ++i) {
        lot.world.Step();
        ASSERT_EQ(lot.Money() + (1000 - store.GetInt(kSlotName, -1)), 5000) << "frame " << i;
    }
    EXPECT_EQ(lot.slot->CurrentValue(), 0);
    EXPECT_EQ(store.GetInt(kSlotName, -1), 0);
}

TEST(UnlockableSlot, APaidOffSlotHiddenWhileItShrinksUnlocksOnceWhenShownAgain) {
    struct Case {
        const char* what;
        int price;
        int stored;  // -1: nothing stored
    };
    for (const Case& c : {Case{"priced 0", 0, -1}, Case{"stored 0", 300, 0}}) {
        SCOPED_TRACE(c.what);
        Engine::MemoryStore store;
        // The stored value has to be in place before the Lot is built. In the second case it wins
        // over the price of 300, and the slot counts as paid off.
        if (c.stored >= 0) store.SetInt(kSlotName, c.stored);
        Lot lot(store, c.price, 100);
        lot.world.Step();  // the slot starts, paid off: its container starts to shrink
        ASSERT_TRUE(lot.slot->IsUnlocked());
        // 0.05 s is well inside the shrinking, so the slot is switched off with its unlock half
        // done.
        lot.world.StepFor(0.05);
        lot.slot->gameObject().SetActive(false);
        // While the slot is hidden, time does not finish the unlock: a full second passes, more
        // than the animation needs, and the event has not fired.
        lot.world.StepFor(1.0);
        EXPECT_EQ(lot.hidingDone, 0);
        lot.slot->gameObject().SetActive(true);
        lot.world.StepFor(0.5);
        EXPECT_EQ(lot.hidingDone, 1);
        EXPECT_NEAR(lot.slot->container->transform().LocalScale().x, 0.01f, 1e-4f);
        // Hiding and showing it again changes nothing.
        lot.slot->gameObject().SetActive(false);
        lot.slot->gameObject().SetActive(true);
        lot.world.StepFor(0.5);
        EXPECT_EQ(lot.hidingDone, 1);
        EXPECT_EQ(lot.Money(), 100);
    }
}

// Leaving ends the shooting but takes back nothing: stacks already thrown are credited when they
// land.
TEST(UnlockableSlot, WalkingOutStopsFurtherShotsWhileThrownStacksStillLand) {
    Engine::MemoryStore store;
    Lot lot(store, 1000, 5000, {6, 0, 0});
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    // Waits until at least five shots of 50 have left, with a limit of 120 frames. At 6 units of
    // distance the flight takes about 0.6 s, so some stacks are still in the air when the player
    // goes.
    const int frames = lot.world.StepUntil([&] { return lot.Money() <= 4750; }, 120);
    ASSERT_GT(frames, 0);
    lot.WalkTo(kAway);
    // The exit is noticed during these frames and one more shot may still leave, which is why the
    // amount is read afterwards and compared with "at most" 4750.
    lot.world.Step(2);
    const int moneyOut = lot.Money();
    EXPECT_LE(moneyOut, 4750);
    Pay(lot, 2.0, 5000, 1000);
    EXPECT_EQ(lot.Money(), moneyOut);
    // With 4750 left, for example, 250 has been thrown, and the price settles at 750.
    EXPECT_EQ(lot.slot->CurrentValue(), 1000 - (5000 - moneyOut));
    EXPECT_FALSE(lot.slot->IsUnlocked());
}

TEST(UnlockableSlot, ServingTheSlotAgainWhileItsPriceIsStillFlyingPaysNothingTwice) {
    Engine::MemoryStore store;
    // The money is twice the price on purpose. A second payment of the full 1000 could be
    // afforded, so it would show up if serving the slot looked at the credited price and ignored
    // what is flying.
    Lot lot(store, 1000, 2000, {25, 0, 0});  // stacks fly 2.5 s, the payment is shot within 1 s
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    Pay(lot, 1.2, 2000, 1000);
    ASSERT_EQ(lot.Money(), 1000);
    ASSERT_EQ(lot.player.activator->CurrentTriggerSlot(), nullptr);
    ASSERT_EQ(lot.slot->CurrentValue(), 1000);  // all of it still in the air

    // Lifting the finger serves the slot anew; a quick tap inside one frame does the same.
    lot.input->Press(lot.Now() + 0.01, {100, 100}).Release(lot.Now() + 0.1).Tap(lot.Now() + 0.3, {100, 100});
    Pay(lot, 0.6, 2000, 1000);
    EXPECT_EQ(lot.Money(), 1000);
    EXPECT_TRUE(lot.player.activator->IsActive());
    // Long enough for the last stacks to land, so the price is credited and the unlock plays
    // through.
    Pay(lot, 2.5, 2000, 1000);
    EXPECT_EQ(lot.Money(), 1000);
    EXPECT_EQ(lot.slot->CurrentValue(), 0);
    EXPECT_EQ(lot.hidingDone, 1);
}

TEST(UnlockableSlot, LiftingTheFingerAfterTheMoneyRanOutPaysOnWithNewMoney) {
    Engine::MemoryStore store;
    Lot lot(store, 1000, 70);
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    Pay(lot, 1.5, 70, 1000);
    ASSERT_EQ(lot.slot->CurrentValue(), 930);
    ASSERT_EQ(lot.player.activator->CurrentTriggerSlot(), nullptr);

    // Money and pile are set together to keep them equal. The new amounts also start a new
    // account, so the Pay calls from here on measure from 100 and 930.
    lot.values.money->Set(100);
    lot.player.carried->SetStuffStackImmediately(100);
    Pay(lot, 0.5, 100, 930);
    EXPECT_EQ(lot.Money(), 100);  // nothing happens until the driver is served again
    // Lifting the finger serves the slot the player is still standing on, without leaving and
    // entering it again. All of the new 100 goes in, and 930 - 100 = 830 remains.
    lot.input->Press(lot.Now() + 0.01, {100, 100}).Release(lot.Now() + 0.2);
    Pay(lot, 2.0, 100, 930);
    EXPECT_EQ(lot.Money(), 0);
    EXPECT_EQ(lot.slot->CurrentValue(), 830);
}

// A payment needs a still player to begin, but not to go on: the finger comes down after the first
// shots and stays down until the price is gone.
TEST(UnlockableSlot, SteeringInsideTheSlotKeepsAPaymentGoing) {
    Engine::MemoryStore store;
    Lot lot(store, 1000, 5000);
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    Pay(lot, 0.3, 5000, 1000);
    const int paid = 5000 - lot.Money();
    // Proves that the payment was under way before the steering began; otherwise the rest would
    // test something else.
    ASSERT_GT(paid, 0);
    lot.input->Press(lot.Now() + 0.01, {100, 100});
    Pay(lot, 2.0, 5000, 1000);
    EXPECT_FALSE(lot.player.activator->IsActive());
    EXPECT_EQ(lot.slot->CurrentValue(), 0);
}

TEST(UnlockableSlot, UnlockingRunsToItsEndAlthoughThePlayerLeavesTheSlotMeanwhile) {
    Engine::MemoryStore store;
    // The icon sits at the slot's centre where the player stands, so the stacks have almost no
    // distance to fly.
    Lot lot(store, 7, 100, {0, 0, 0});
    lot.world.Step();
    lot.WalkTo(kSlotAt);
    // Stops on the frame the slot unlocks, before the shrinking has finished, so that the player
    // can leave in the middle of it.
    ASSERT_GT(lot.world.StepUntil([&] { return lot.slot->IsUnlocked(); }, 120), 0);
    EXPECT_FALSE(lot.slot->GetComponent<Engine::Collider>()->Enabled());
    lot.WalkTo(kAway);  // and the slot's own collider went off: it hears the player leave
    lot.world.StepFor(0.5);
    EXPECT_EQ(lot.hidingDone, 1);
    EXPECT_NEAR(lot.slot->container->transform().LocalScale().x, 0.01f, 1e-4f);
    // Coming back to a slot that is already open must neither unlock nor charge again: 100 - 7 =
    // 93 stays.
    lot.WalkTo(kSlotAt);
    lot.world.StepFor(0.5);
    EXPECT_EQ(lot.hidingDone, 1);
    EXPECT_EQ(lot.Money(), 93);
}

TEST(UnlockableSlot, APaidOffRoomUnlocksAgainAtTheNextStartAndIsCountedAgain) {
    Engine::MemoryStore store;
    auto configs = Configs();
    // One run of the game. Store and configs come from outside, so a second Game on the same store
    // behaves like the next start of the program, while everything else is built anew.
    struct Game {
        Game(Engine::MemoryStore& store, std::shared_ptr<GameConfigs> configs, int money) : values(store), world(store) {
            values.money->Set(money);
            Scene& s = *world.scene;
            {
                auto build = s.Build();
                GameObject& map = s.CreateGameObject("Map");
                room = AddRoom(s, &map.transform(), "Room", RoomType::Family, configs, {0, 0, -6});
                manager = &s.CreateGameObject("RoomManager").AddComponent<RoomManager>();
                manager->map = &map;
                manager->familyTotal = values.familyTotal;
                manager->familyAvailableAmount = values.familyAvailable;
                player = AddPlayer(s, values, kAway);
            }
            // Connected before the first frame, because a slot already paid off begins its unlock
            // there.
            ConnectUnlock(room);
            player.carried->SetStuffStackImmediately(money);
            world.Bake();
        }
        Values values;
        World world;
        RoomParts room;
        RoomManager* manager = nullptr;
        Player player;
    };

    const std::string key = "Room_UnlockableSlot";
    {
        Game first(store, configs, 1000);
        first.world.Step();
        EXPECT_EQ(first.room.unlockSlot->CurrentValue(), configs->familyRoomUnlockingPrice);
        EXPECT_EQ(store.GetInt(key, -1), -1);  // nothing stored until the price first changes
        // The player is placed on the room's own unlocking slot; 3 s cover the payment, the
        // flights and the shrinking.
        first.player.go->transform().SetPosition(first.room.unlockSlot->transform().Position());
        first.world.StepFor(3.0);
        EXPECT_EQ(first.values.money->Get(), 1000 - configs->familyRoomUnlockingPrice);
        EXPECT_EQ(store.GetInt(key, -1), 0);
        EXPECT_TRUE(first.room.room->IsUnlock());
        EXPECT_EQ(first.values.familyTotal->Get(), 1);
        EXPECT_EQ(first.values.familyAvailable->Get(), 1);
    }
    {
        // With no money at all, the unlock in this run can come only from the stored 0 and not
        // from a new payment.
        Game second(store, configs, 0);
        EXPECT_EQ(second.values.familyTotal->Get(), 0);  // rebuilt from zero
        int hidingDone = 0;
        second.room.unlockSlot->OnHidingCanvasDone.Subscribe([&] { ++hidingDone; });
        second.world.Step();
        EXPECT_TRUE(second.room.unlockSlot->IsUnlocked());
        EXPECT_FALSE(second.room.unlockSlot->GetComponent<Engine::Collider>()->Enabled());
        // The slot is unlocked at once, but the room opens when the hiding event fires. Code that
        // needs an open room must therefore wait for the room and not for the slot.
        EXPECT_FALSE(second.room.room->IsUnlock());  // once the container has shrunk
        second.world.StepFor(0.5);
        EXPECT_EQ(hidingDone, 1);
        EXPECT_TRUE(second.room.room->IsUnlock());
        EXPECT_TRUE(second.room.room->IsAvailable());
        EXPECT_EQ(second.values.familyTotal->Get(), 1);
        EXPECT_EQ(second.values.familyAvailable->Get(), 1);
        // The manager finds the room again, so its bookkeeping is renewed along with the two
        // counters.
        EXPECT_EQ(second.manager->FindAvailableRoom(), second.room.room);
    }
}

// Runs the same scene twice, with the price taken from the controller's own 40 and then from the
// configs, or the other way round; the flag alone decides which one applies.
TEST(ZoneController, TheZoneSlotTakesItsOwnPriceOrTheHotelsAndShowsItsZoneOncePaid) {
    auto configs = Configs();
    for (bool specific : {false, true}) {
        SCOPED_TRACE(specific ? "own price" : "hotel price");
        Engine::MemoryStore store;
        Values values(store);
        values.money->Set(10000);
        World world(store);
        Scene& s = *world.scene;
        UnlockableSlot* slot = nullptr;
        IdleArcade::ZoneAppearAnimation* zone = nullptr;
        Player player;
        {
            auto build = s.Build();
            GameObject& go = s.CreateGameObject("Level_1_UnlockableSlot_3");
            slot = &go.AddComponent<UnlockableSlot>();
            // The slot itself serves as the icon, so stacks fly to the slot's own position.
            slot->moneyIcon = &go;
            auto& box = go.AddComponent<Engine::BoxCollider>();
            box.SetSize(glm::vec3(2, 2, 2));
            box.SetIsTrigger(true);
            auto& controller = go.AddComponent<ZoneController>();
            controller.gameConfigs = configs;
            controller.isUsingSpecificPrice = specific;
            controller.specificPrice = 40;
            GameObject& zoneGo = s.CreateGameObject("Zone2");
            zone = &zoneGo.AddComponent<IdleArcade::ZoneAppearAnimation>();
            zone->zone = &s.CreateGameObject("Zone2Content", &zoneGo.transform());
            player = AddPlayer(s, values, kAway);
        }
        // The link between slot and zone is made here by hand: the zone's content is shown when
        // the slot has finished hiding.
        slot->OnHidingCanvasDone.Subscribe([zone] { zone->ShowZone(); });
        player.carried->SetStuffStackImmediately(10000);
        world.Bake();
        // The controller has already set the price, and the zone has hidden its content, before
        // the first frame is stepped.
        EXPECT_EQ(slot->CurrentValue(), specific ? 40 : configs->hotelZoneUnlockingPrice);
        EXPECT_FALSE(zone->zone->ActiveSelf());
        world.Step();
        player.go->transform().SetPosition(glm::vec3(0));
        world.StepFor(2.0);
        EXPECT_EQ(slot->CurrentValue(), 0);
        EXPECT_TRUE(zone->zone->ActiveSelf());
        // The money drops by the chosen price alone, which also shows that the other price was not
        // charged on top.
        EXPECT_EQ(values.money->Get(), 10000 - (specific ? 40 : configs->hotelZoneUnlockingPrice));
    }
}

// The player stays at kAway for the whole test, so the unlock needs neither a visit nor a payment,
// and the 100 is left alone.
TEST(UnlockableSlot, ASlotWithNothingToPayIsOpenFromTheStart) {
    Engine::MemoryStore store;
    Lot lot(store, 0, 100);
    lot.world.StepFor(0.5);
    EXPECT_TRUE(lot.slot->IsUnlocked());
    EXPECT_EQ(lot.hidingDone, 1);
    EXPECT_EQ(lot.Money(), 100);
}
