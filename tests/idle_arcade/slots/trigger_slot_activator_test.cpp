// The player's interaction driver with guest groups: taking a waiting group after the leading
// circle, and handing the first led group to a room by walking into it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;

namespace {

// Runs the player's TriggerSlotActivator in a small scene with a desk, waiting groups and one
// room, and checks what passes between desk, following line and room. A test sets the player's
// position, feeds touches or keys through a timed input script, steps the world and then reads
// group states, the line and the count of played sounds. Standing still and steering have opposite
// effects: a pick-up spot needs a still player to start its leading circle, while a room needs a
// steering one. Each Lobby builds its own store and scene, so tests share no state.
const glm::vec3 kAway{8, 0, 8};

// A desk with one waiting group (standing on its place), a room, and the player with a line.
struct Lobby {
    // Leading takes 0.5 s here, and the waits in the tests are picked around that figure. The
    // capability is how many groups the line accepts; the default of 2 leaves space for a second
    // group.
    explicit Lobby(int capability = 2) : values(store), world(store) {
        values.playerCapability->Set(capability);
        values.leadingDuration->Set(0.5f);
        Scene& s = *world.scene;
        audio = &s.AddSystem<Engine::AudioSystem>();
        auto script = std::make_unique<Engine::ScriptedInputSource>();
        // The raw pointer has to be taken before the move. The Input system owns the script
        // afterwards, and tests keep adding events through this pointer while the scene lives.
        input = script.get();
        s.AddSystem<Engine::Input>(std::move(script));
        {
            // All objects are created and their fields assigned while this guard is alive. Its
            // block closes before Bake and Step, so the first frame meets a fully wired scene.
            auto build = s.Build();
            desk = &AddDesk(s, 3, {0, 0, 6}, {3, 0, 0});
            GameObject& map = s.CreateGameObject("Map");
            room = AddRoom(s, &map.transform(), "Room", RoomType::Normal, configs, {0, 0, -6});
            player = &s.CreateGameObject("Player");
            player->transform().SetPosition(kAway);
            auto& body = player->AddComponent<Engine::Rigidbody>();
            // A kinematic body without gravity stays where WalkTo puts it, and the trigger sphere
            // reports overlaps without pushing anything.
            body.SetIsKinematic(true);
            body.SetUseGravity(false);
            auto& sphere = player->AddComponent<Engine::SphereCollider>();
            sphere.SetRadius(0.4f);
            sphere.SetIsTrigger(true);
            player->AddComponent<Engine::AudioSource>();
            line = &player->AddComponent<FollowingLineController>();
            // The line, the activator and the test hold the same variables from `values`, so the
            // numbers set at the top of the constructor are the ones they read.
            line->capability = values.playerCapability;
            line->pointTemplate = Prefab("Point", [](Scene& scene) -> GameObject& {
                GameObject& point = scene.CreateGameObject("Point");
                point.AddComponent<FollowingPointController>();
                return point;
            });
            activator = &player->AddComponent<TriggerSlotActivator>();
            activator->moneyStorage = values.money;
            activator->leadingProgressDuration = values.leadingDuration;
            // The clip's name is what TakeSounds counts by, so both strings have to stay equal.
            activator->takingGuestSound = Engine::AudioClip::FromFloat("TakeGuests", 8000, 1, std::vector<float>(80, 0.1f));
            activator->joystick = AddSteering(s);
        }
        world.Bake();
        world.Step();
    }

    // Puts a group directly on the desk's waiting place with index `place` and runs one frame,
    // after which it is in its waiting state. A place can be used again once its group has joined
    // the line.
    GuestGroupController& WaitingGroup(const std::string& name, int place) {
        const glm::vec3 at = desk->waitingSlots[static_cast<std::size_t>(place)]->transform().Position();
        GameObject& go = world.scene->Instantiate(GroupTemplate({name, GuestGroupType::Couple, {GuestType::Male1}, false, false}),
                                                  at, glm::quat(1, 0, 0, 0));
        world.Step();
        auto& group = *go.GetComponent<GuestGroupController>();
        // A function that returns a value cannot use ASSERT macros, so a wrong state is reported
        // here and the test still runs on.
        EXPECT_TRUE(group.IsSameState(group.waitingInLineState));
        return group;
    }

    int TakeSounds() const { return static_cast<Engine::NullAudioBackend&>(audio->Backend()).CountPlayed("TakeGuests"); }
    // Scripted events carry times on this clock, which is why tests schedule them as Now() plus a
    // small offset.
    double Now() const { return world.scene->GetTime().UnscaledTimeExact(); }
    // The player jumps without crossing the space between, and the overlap is noticed by the steps
    // that follow, so a test has to step before it checks anything.
    void WalkTo(glm::vec3 at) { player->transform().SetPosition(at); }

    // The store is declared first because `values` and `world` are built on it; being destroyed
    // last, it also outlives both.
    Engine::MemoryStore store;
    Values values;
    std::shared_ptr<GameConfigs> configs = Configs();
    World world;
    Engine::AudioSystem* audio = nullptr;
    Engine::ScriptedInputSource* input = nullptr;
    CheckInReception* desk = nullptr;
    RoomParts room;
    GameObject* player = nullptr;
    FollowingLineController* line = nullptr;
    TriggerSlotActivator* activator = nullptr;
};

}  // namespace

// No input is scripted, so the player counts as standing still. The two waits lie on either side
// of the 0.5 s leading time: 0.4 s is too short, and 0.4 + 0.2 = 0.6 s is enough.
TEST(TriggerSlotActivator, StandingStillOnAPickUpSpotTakesTheGroupAfterTheLeadingTime) {
    Lobby lobby;
    GuestGroupController& group = lobby.WaitingGroup("A", 0);
    lobby.WalkTo(group.transform().Position());
    lobby.world.StepFor(0.4);
    EXPECT_TRUE(group.IsSameState(group.waitingInLineState));  // the circle is still filling
    EXPECT_NE(lobby.activator->CurrentTriggerSlot(), nullptr);
    lobby.world.StepFor(0.2);
    EXPECT_TRUE(group.IsSameState(group.trackingObjectState));
    EXPECT_EQ(lobby.line->GetFirstGuestGroup(), &group);
    // Taking the group clears three things together: its place at the desk, the activator's
    // current slot and the group's own pick-up spot, which is switched off so that it cannot be
    // taken twice.
    EXPECT_EQ(lobby.desk->OccupiedCount(), 0);
    EXPECT_EQ(lobby.TakeSounds(), 1);
    EXPECT_EQ(lobby.activator->CurrentTriggerSlot(), nullptr);
    EXPECT_FALSE(group.guestTriggerSlot->gameObject().ActiveSelf());
}

// Two separate lobbies show that a circle, once started, depends on staying on the spot and not on
// staying still.
TEST(TriggerSlotActivator, SteeringKeepsTheLeadingCircleGoingButLeavingTheSpotBreaksIt) {
    {
        Lobby lobby;
        GuestGroupController& group = lobby.WaitingGroup("A", 0);
        lobby.WalkTo(group.transform().Position());
        lobby.world.StepFor(0.2);
        // The finger goes down after 0.2 s and stays down. A circle that restarted or stopped on
        // steering would leave the group waiting, but 0.2 + 0.5 = 0.7 s passes the leading time.
        lobby.input->Press(lobby.Now() + 0.01, {100, 100});
        lobby.world.StepFor(0.5);
        EXPECT_FALSE(lobby.activator->IsActive());
        EXPECT_TRUE(group.IsSameState(group.trackingObjectState));
    }
    {
        Lobby lobby;
        GuestGroupController& group = lobby.WaitingGroup("A", 0);
        lobby.WalkTo(group.transform().Position());
        lobby.world.StepFor(0.3);
        // Leaving after 0.3 s is short of 0.5 s, and the long wait afterwards would expose a
        // circle that went on running without the player.
        lobby.WalkTo(kAway);
        lobby.world.StepFor(1.0);
        EXPECT_TRUE(group.IsSameState(group.waitingInLineState));
        EXPECT_EQ(lobby.TakeSounds(), 0);
    }
}

TEST(TriggerSlotActivator, AFullLineTakesNoFurtherGroup) {
    Lobby lobby(/*capability=*/1);
    GuestGroupController& a = lobby.WaitingGroup("A", 0);
    // Joining directly fills the line's single place without using the activator, so no take sound
    // has been counted before B's turn.
    a.JoinList(*lobby.line);
    GuestGroupController& b = lobby.WaitingGroup("B", 0);
    lobby.WalkTo(b.transform().Position());
    // Three times the leading time, so a circle that was merely slow would have finished.
    lobby.world.StepFor(1.5);
    EXPECT_TRUE(b.IsSameState(b.waitingInLineState));
    EXPECT_EQ(lobby.line->GuestGroups().size(), 1u);
    EXPECT_EQ(lobby.TakeSounds(), 0);
}

TEST(TriggerSlotActivator, WalkingIntoAnAvailableRoomHandsTheFirstLedGroupOver) {
    Lobby lobby;
    GuestGroupController& a = lobby.WaitingGroup("A", 0);
    GuestGroupController& b = lobby.WaitingGroup("B", 1);
    // The order of joining is the order in the line, so A is the group a room should receive
    // first.
    a.JoinList(*lobby.line);
    b.JoinList(*lobby.line);
    lobby.input->Press(lobby.Now() + 0.01, {100, 100});  // steering
    lobby.world.Step(2);

    // A locked room takes nothing.
    lobby.WalkTo(lobby.room.roomSlot->transform().Position());
    lobby.world.StepFor(0.3);
    EXPECT_EQ(lobby.line->GuestGroups().size(), 2u);
    EXPECT_EQ(lobby.TakeSounds(), 0);
    // Stepping outside and back in gives the activator a new entry into the slot after the room
    // has been unlocked.
    lobby.WalkTo(kAway);
    lobby.world.Step(3);

    lobby.room.room->UnlockRoom();
    lobby.WalkTo(lobby.room.roomSlot->transform().Position());
    lobby.world.StepFor(0.3);
    EXPECT_EQ(lobby.room.room->currentGuestGroupController.Get(), &a);
    EXPECT_TRUE(a.IsSameState(a.actionInRoomState));
    EXPECT_EQ(lobby.line->GetFirstGuestGroup(), &b);
    // B has moved up: it now follows the line's first point, which A followed before it left.
    EXPECT_EQ(b.trackingObject.Get(), &lobby.line->FollowingPoints()[0]->gameObject());
    EXPECT_EQ(lobby.TakeSounds(), 1);
    EXPECT_EQ(lobby.activator->CurrentTriggerSlot(), nullptr);
    // One group per visit, and the occupied room takes no second one.
    lobby.world.StepFor(0.5);
    EXPECT_EQ(lobby.line->GuestGroups().size(), 1u);
}

TEST(TriggerSlotActivator, StandingStillInARoomHandsNothingOver) {
    Lobby lobby;
    GuestGroupController& a = lobby.WaitingGroup("A", 0);
    a.JoinList(*lobby.line);
    lobby.room.room->UnlockRoom();
    lobby.WalkTo(lobby.room.roomSlot->transform().Position());
    lobby.world.StepFor(0.5);
    EXPECT_EQ(lobby.line->GetFirstGuestGroup(), &a);
    // The room is remembered as the current slot although nothing was handed over, which is what
    // lets a later press serve it without a new entry.
    EXPECT_NE(lobby.activator->CurrentTriggerSlot(), nullptr);
    // Starting to steer inside the room serves it.
    lobby.input->Press(lobby.Now() + 0.01, {100, 100});
    lobby.world.Step(3);
    EXPECT_EQ(lobby.room.room->currentGuestGroupController.Get(), &a);
}

TEST(TriggerSlotActivator, AKeyOrTheStickSteersLikeAFingerAndLettingGoStandsStill) {
    const struct Case {
        // `steer` and `stop` receive the script and the time of the event, so one test body can
        // drive all the input kinds.
        const char* name;
        std::function<void(Engine::ScriptedInputSource&, double)> steer, stop;
    } cases[] = {
        {"pointer", [](Engine::ScriptedInputSource& in, double at) { in.Press(at, {100, 100}); },
         [](Engine::ScriptedInputSource& in, double at) { in.Release(at); }},
        {"arrow key", [](Engine::ScriptedInputSource& in, double at) { in.KeyDown(at, Engine::KeyCode::UpArrow); },
         [](Engine::ScriptedInputSource& in, double at) { in.KeyUp(at, Engine::KeyCode::UpArrow); }},
        {"WASD key", [](Engine::ScriptedInputSource& in, double at) { in.KeyDown(at, Engine::KeyCode::A); },
         [](Engine::ScriptedInputSource& in, double at) { in.KeyUp(at, Engine::KeyCode::A); }},
        {"stick", [](Engine::ScriptedInputSource& in, double at) { in.StickAt(at, {0.0f, 0.9f}); },
         [](Engine::ScriptedInputSource& in, double at) { in.StickAt(at, {0.1f, 0.0f}); }},  // inside the dead zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new lobby per case keeps a held key or an occupied room from reaching the next case.
        Lobby lobby;
        GuestGroupController& a = lobby.WaitingGroup("A", 0);
        a.JoinList(*lobby.line);
        lobby.room.room->UnlockRoom();
        lobby.world.Step(3);
        c.steer(*lobby.input, lobby.Now() + 0.01);
        lobby.world.Step(2);
        EXPECT_FALSE(lobby.activator->IsActive());
        // Walking into the free room hands the group over at once.
        lobby.WalkTo(lobby.room.roomSlot->transform().Position());
        // The wait of 0.2 s is below the 0.5 s leading time, so the handover cannot have come from
        // a circle.
        lobby.world.StepFor(0.2);
        EXPECT_EQ(lobby.room.room->currentGuestGroupController.Get(), &a);
        c.stop(*lobby.input, lobby.Now() + 0.01);
        lobby.world.Step(2);
        EXPECT_TRUE(lobby.activator->IsActive());
    }
}

// The counterpart of steering after the circle has begun: here the key is down before the player
// reaches the spot, so no circle starts at all.
TEST(TriggerSlotActivator, WalkingOnAPickUpSpotWithAKeyHeldTakesNobody) {
    Lobby lobby;
    GuestGroupController& group = lobby.WaitingGroup("A", 0);
    lobby.input->KeyDown(lobby.Now() + 0.01, Engine::KeyCode::W);
    lobby.world.Step(2);
    lobby.WalkTo(group.guestTriggerSlot->transform().Position());
    lobby.world.StepFor(1.0);  // twice the leading time
    EXPECT_TRUE(group.IsSameState(group.waitingInLineState));
    EXPECT_TRUE(lobby.line->IsEmpty());
    // Letting go of the key on the spot stands still there: the circle runs and takes the group.
    lobby.input->KeyUp(lobby.Now() + 0.01, Engine::KeyCode::W);
    // 0.7 s covers the short delay before the key goes up plus the full 0.5 s circle.
    lobby.world.StepFor(0.7);
    EXPECT_TRUE(group.IsSameState(group.trackingObjectState));
}
