// Rooms: unlocking and availability with the room manager's per-type counts, groups entering and
// leaving, finding rooms for staff, the light rule, the build-up and the entry point, and the room
// slot's cleaning request.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "idle_arcade/TriggerSlotActivator.h"
#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;

namespace {

// A map of rooms of the given types, a room manager counting them, a desk and a guest exit.
struct Hotel {
    // Scene objects are made inside the build scope; cleaning is connected, the mesh baked and one
    // frame stepped after it closes, so a test starts with rooms that have had their first frame
    // and are still locked.
    explicit Hotel(std::vector<RoomType> types) {
        Scene& s = *world.scene;
        {
            auto build = s.Build();
            AddDesk(s, 2);
            GameObject& map = s.CreateGameObject("Map");
            for (std::size_t i = 0; i < types.size(); ++i) {
                // Index order is also map order, which the manager's searches follow. Rooms stand
                // 6 apart along x: index 0 at -12, index 2 at 0, index 3 at 6, short of the exit
                // at 12.
                rooms.push_back(AddRoom(s, &map.transform(), "Room" + std::to_string(i), types[i], configs,
                                        glm::vec3(-12 + 6 * static_cast<float>(i), 0, -8)));
            }
            GameObject& go = s.CreateGameObject("RoomManager");
            // The manager gets its map and counters after AddComponent but before the build scope
            // ends; its counts are reset by the time such a scope closes, so the fields must be
            // set in here.
            manager = &go.AddComponent<RoomManager>();
            manager->map = &map;
            manager->normalTotal = values.normalTotal;
            manager->familyTotal = values.familyTotal;
            manager->partyTotal = values.partyTotal;
            manager->normalAvailableAmount = values.normalAvailable;
            manager->familyAvailableAmount = values.familyAvailable;
            manager->partyAvailableAmount = values.partyAvailable;
            GameObject& exit = s.CreateGameObject("GuestManager");
            exit.transform().SetPosition(glm::vec3(12, 0, 0));
            guestManager = &exit.AddComponent<GuestManager>();
        }
        for (RoomParts& parts : rooms) ConnectCleaning(parts);
        world.Bake();
        world.Step();
    }

    // Instantiates a group of one guest and steps a frame before returning, so the caller gets a
    // group that has already started. The scene owns it; the reference lasts as long as that
    // object.
    GuestGroupController& Group(const std::string& name, glm::vec3 at = {0, 0, 0}) {
        GameObject& go = world.scene->Instantiate(GroupTemplate({name, GuestGroupType::Couple, {GuestType::Male1}, false, false}),
                                                  at, glm::quat(1, 0, 0, 0));
        world.Step();  // starts: joins the desk
        return *go.GetComponent<GuestGroupController>();
    }

    // Reads the shared counter that the manager was given, not a tally of the rooms. A type that
    // is neither Normal nor Family falls through to the party counter.
    int Total(RoomType t) const {
        return (t == RoomType::Normal ? values.normalTotal : t == RoomType::Family ? values.familyTotal : values.partyTotal)->Get();
    }
    int Available(RoomType t) const {
        return (t == RoomType::Normal ? values.normalAvailable
                : t == RoomType::Family ? values.familyAvailable
                                        : values.partyAvailable)
            ->Get();
    }

    // Declaration order matters: members are built top to bottom, and both the values and the
    // world take the store by reference. Destruction runs in reverse, so the world goes before the
    // values and the store it uses.
    Engine::MemoryStore store;
    Values values{store};
    std::shared_ptr<GameConfigs> configs = Configs();
    World world{store};
    // Filled in the constructor and not resized afterwards. Tests keep references to its elements,
    // which a later push_back could invalidate.
    std::vector<RoomParts> rooms;
    // Not owned: both managers are components of scene objects and are valid while the world
    // lives.
    RoomManager* manager = nullptr;
    GuestManager* guestManager = nullptr;
};

}  // namespace

TEST(RoomManager, CountsStartFromZeroWhateverTheStoreHeld) {
    Engine::MemoryStore store;
    Values values(store);
    // Leftovers of an earlier session: 4 rooms, 3 of them available. The one room below is locked,
    // so a manager that carried on from the store would show 4 and 3 instead of 0.
    values.normalTotal->Set(4);
    values.normalAvailable->Set(3);
    World world(store);
    {
        auto build = world.scene->Build();
        GameObject& map = world.scene->CreateGameObject("Map");
        AddRoom(*world.scene, &map.transform(), "Room", RoomType::Normal, Configs());
        auto& manager = world.scene->CreateGameObject("RoomManager").AddComponent<RoomManager>();
        manager.map = &map;
        manager.normalTotal = values.normalTotal;
        manager.normalAvailableAmount = values.normalAvailable;
    }
    // Checked without stepping a frame: the reset has to be done when the build scope closes,
    // before a room can be unlocked and counted on top of old numbers.
    EXPECT_EQ(values.normalTotal->Get(), 0);
    EXPECT_EQ(values.normalAvailable->Get(), 0);
}

TEST(RoomController, UnlockingRaisesUnlockedThenAvailableOnceAndCountsTheRoom) {
    Hotel hotel({RoomType::Family});
    RoomController& room = *hotel.rooms[0].room;
    // Both events write to one list, so the comparison below also checks their order and that
    // neither was raised twice.
    std::vector<std::string> heard;
    room.OnRoomUnlocked.Subscribe([&](RoomType t) { heard.push_back("unlocked " + std::to_string(static_cast<int>(t))); });
    room.OnAvailableStateChanged.Subscribe(
        [&](bool a, RoomType t) { heard.push_back(std::string(a ? "available " : "unavailable ") + std::to_string(static_cast<int>(t))); });

    EXPECT_FALSE(room.IsAvailable());
    room.UnlockRoom();
    EXPECT_EQ(heard, (std::vector<std::string>{"unlocked 1", "available 1"}));
    EXPECT_TRUE(room.IsUnlock() && room.IsClean() && room.IsEmpty() && room.IsAvailable());
    EXPECT_EQ(hotel.Total(RoomType::Family), 1);
    EXPECT_EQ(hotel.Available(RoomType::Family), 1);

    // Again on an unlocked, available room: nothing changes.
    room.UnlockRoom();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(hotel.Total(RoomType::Family), 1);
    EXPECT_EQ(hotel.Available(RoomType::Family), 1);

    // An unlocked messy room is made clean and available again.
    room.SetIsClean(false);
    EXPECT_EQ(hotel.Available(RoomType::Family), 0);
    // The room went from available to messy, taking the count from 1 to 0. Unlocking it again
    // brings that back to 1, but the total stays 1 because the room was already unlocked.
    room.UnlockRoom();
    EXPECT_TRUE(room.IsAvailable());
    EXPECT_EQ(hotel.Total(RoomType::Family), 1);
    EXPECT_EQ(hotel.Available(RoomType::Family), 1);
    EXPECT_EQ(heard.back(), "available 1");
}

TEST(RoomController, AnOccupiedRoomRefusesAnotherGroupAndIgnoresRemovingAStranger) {
    Hotel hotel({RoomType::Normal});
    RoomParts& parts = hotel.rooms[0];
    RoomController& room = *parts.room;
    room.UnlockRoom();
    GuestGroupController& first = hotel.Group("First");
    GuestGroupController& second = hotel.Group("Second", {1, 0, 0});

    // Joining is started from the group's side. By the time the call returns, with no frame
    // stepped, the room holds the group, and the group has its in-room state, the room's action
    // controller and a target at the entry point.
    first.JoinList(room);
    EXPECT_EQ(room.currentGuestGroupController.Get(), &first);
    EXPECT_TRUE(first.IsSameState(first.actionInRoomState));
    EXPECT_EQ(first.actionInRoomController.Get(), room.actionInRoomController.Get());
    EXPECT_EQ(first.usingRoomType, RoomType::Normal);
    EXPECT_LT(Horizontal(first.Target()->transform().Position(), room.GetEntryPoint()->transform().Position()), 1e-5f);
    EXPECT_FALSE(room.IsEmpty());
    EXPECT_FALSE(room.IsAvailable());
    EXPECT_EQ(hotel.Available(RoomType::Normal), 0);

    // Calls the room directly, past the group's own JoinList, so it is the room that has to
    // refuse: the first group must remain, both when a second is added and when that second is
    // removed.
    room.AddGuest(second);
    EXPECT_EQ(room.currentGuestGroupController.Get(), &first);
    room.RemoveGuest(second);
    EXPECT_EQ(room.currentGuestGroupController.Get(), &first);
    EXPECT_FALSE(room.IsEmpty());

    // The stay ends: the group leaves for the exit and the room is messy; only cleaning frees it.
    first.JoinList(*hotel.guestManager);
    // Raised by hand, so no stay has to be played. The room ends up empty but not clean, which is
    // why the available count remains 0.
    room.actionInRoomController->OnGuestGroupExitRoom.Invoke(GuestGroupType::Couple);
    EXPECT_EQ(first.actionInRoomController.Get(), nullptr);
    EXPECT_TRUE(room.IsEmpty());
    EXPECT_FALSE(room.IsClean());
    EXPECT_FALSE(room.IsAvailable());
    EXPECT_EQ(hotel.Available(RoomType::Normal), 0);
    // Stands for a finished cleaning. The room is already empty, so being clean is the last
    // condition missing and the count goes from 0 to 1.
    parts.cleaner->OnRoomCleaned.Invoke();
    EXPECT_TRUE(room.IsAvailable());
    EXPECT_EQ(hotel.Available(RoomType::Normal), 1);
}

TEST(RoomController, AvailabilityIsAlwaysEmptyAndCleanAndTheCountsFollowEveryChange) {
    Hotel hotel({RoomType::Normal, RoomType::Family, RoomType::Normal, RoomType::Party});
    // A fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced. Adding a draw or a case shifts everything after it.
    std::mt19937 random(2024);
    for (int step = 0; step < 400; ++step) {
        RoomController& room = *hotel.rooms[random() % hotel.rooms.size()].room;
        switch (random() % 4) {
            case 0: room.SetIsEmpty(random() % 2 == 0); break;
            case 1: room.SetIsClean(random() % 2 == 0); break;
            case 2: room.UnlockRoom(); break;
            case 3: room.SetIsUnlock(random() % 2 == 0); break;
        }
        for (RoomType type : {RoomType::Normal, RoomType::Family, RoomType::Party}) {
            // Despite its name, unlockedEver counts the rooms that are unlocked at this step; a
            // room locked again drops out of it.
            int unlockedEver = 0, available = 0;
            for (RoomParts& parts : hotel.rooms) {
                RoomController& r = *parts.room;
                // The lock plays no part here: a locked room that is empty and clean reads as
                // available and is counted as such. It stands before the type filter so that it
                // covers rooms of the other types too.
                ASSERT_EQ(r.IsAvailable(), r.IsEmpty() && r.IsClean()) << "step " << step;
                if (r.Type() != type) continue;
                available += r.IsAvailable() ? 1 : 0;
                unlockedEver += r.IsUnlock() ? 1 : 0;
            }
            ASSERT_EQ(hotel.Available(type), available) << "step " << step;
            // Totals only grow: each rise to unlocked counts once more.
            ASSERT_GE(hotel.Total(type), unlockedEver) << "step " << step;
        }
    }
}

TEST(RoomManager, FindsTheFirstAvailableAndTheFirstMessyUnlockedRoomInMapOrder) {
    Hotel hotel({RoomType::Normal, RoomType::Normal, RoomType::Normal, RoomType::Normal});
    RoomController& a = *hotel.rooms[0].room;
    RoomController& b = *hotel.rooms[1].room;
    RoomController& c = *hotel.rooms[2].room;
    RoomController& locked = *hotel.rooms[3].room;
    EXPECT_EQ(hotel.manager->FindAvailableRoom(), nullptr);
    EXPECT_EQ(hotel.manager->FindMessyRoom(), nullptr);  // locked rooms are never messy rooms
    for (RoomController* r : {&a, &b, &c}) r->UnlockRoom();
    a.SetIsClean(false);
    EXPECT_EQ(hotel.manager->FindAvailableRoom(), &b);
    EXPECT_EQ(hotel.manager->FindMessyRoom(), &a);
    // A locked room that is somehow empty and clean is still not offered.
    locked.SetIsEmpty(true);
    locked.SetIsClean(true);
    // With a messy and b and c occupied, the locked room is the one candidate left that reads as
    // available, so a search that skipped the lock check would return it.
    b.SetIsEmpty(false);
    c.SetIsEmpty(false);
    EXPECT_EQ(hotel.manager->FindAvailableRoom(), nullptr);
}

TEST(RoomLightController, AnUnusedBuiltUpRoomIsDarkUntilSomeoneIsInside) {
    Hotel hotel({RoomType::Party});
    RoomParts& parts = hotel.rooms[0];
    RoomLightController& light = *parts.light;
    GameObject& player = hotel.world.scene->CreateGameObject("Player");
    GameObject& staff = hotel.world.scene->CreateGameObject("Staff");
    auto dark = [&] { return parts.darkSpace->ActiveSelf(); };

    EXPECT_FALSE(dark());  // locked rooms are not darkened
    parts.room->UnlockRoom();
    // Unlocking alone does not make the light treat the room as built up; that comes when the
    // build-up animation has finished, hence the half second of frames.
    parts.animation->PlayAnimation();
    hotel.world.StepFor(0.5);
    ASSERT_TRUE(light.IsUnlockedRoom());
    EXPECT_FALSE(dark());  // available

    parts.room->SetIsClean(false);  // messy, nobody inside; not re-evaluated when it stops being available
    light.UpdateLight();
    EXPECT_TRUE(dark());
    // The player is reported through the room slot's trigger, staff directly to the light
    // controller. Either one inside is enough to keep the room lit.
    parts.roomSlot->TriggerEnter(player);
    EXPECT_FALSE(dark());
    parts.roomSlot->TriggerExit(player);
    EXPECT_TRUE(dark());
    light.StaffEnter(staff);
    EXPECT_FALSE(dark());
    // Dancing outranks presence: the staff member is still inside, yet the room goes dark, and it
    // is lit again once the dancing ends.
    light.SetIsPartyGroupDancing(true);
    EXPECT_TRUE(dark());
    light.SetIsPartyGroupDancing(false);
    EXPECT_FALSE(dark());
    light.StaffExit(staff);
    EXPECT_TRUE(dark());
    light.SetIsGuestStay(true);
    EXPECT_FALSE(dark());
    light.SetIsGuestStay(false);
    EXPECT_TRUE(dark());

    // A character destroyed while inside no longer keeps the light on.
    light.StaffEnter(staff);
    // Destroyed with no StaffExit, so the light still has the entry on record and must notice by
    // itself that the object is gone.
    hotel.world.scene->DestroyImmediate(&staff);
    light.UpdateLight();
    EXPECT_TRUE(dark());

    // No UpdateLight call here: becoming available re-evaluates the light on its own, unlike the
    // change to messy above.
    parts.room->SetIsClean(true);  // available again
    EXPECT_FALSE(dark());
}

TEST(RoomAnimation, WallsGrowInHeightOnlyAndFurnitureWaitsForTheFloor) {
    Hotel hotel({RoomType::Normal});
    RoomAnimation& animation = *hotel.rooms[0].animation;
    // The walls' 0.5 s equals the floor's and furniture's 0.25 s added together, so walls and
    // furniture should both be full size when the loop ends.
    animation.wallAnimationConfig = Linear(0.5f);
    animation.floorAnimationConfig = Linear(0.25f);
    animation.stuffAnimationConfig = Linear(0.25f);
    GameObject& walls = *animation.wallGroup;
    GameObject& floor = *animation.floor;
    GameObject& stuff = *animation.stuffs[0];
    EXPECT_FALSE(walls.ActiveSelf());
    EXPECT_FALSE(stuff.ActiveSelf());

    animation.PlayAnimation();
    bool floorDone = false;
    int frames = 0;
    // The light's unlocked flag marks the end of the build-up; 120 frames is a cap against
    // hanging. At 60 frames a second 0.25 s is 15 frames, 16 with the one past its end, so two
    // phases make 32.
    for (; frames < 120 && !hotel.rooms[0].light->IsUnlockedRoom(); ++frames) {
        const glm::vec3 w = walls.transform().LocalScale();
        EXPECT_FLOAT_EQ(w.x, 1.0f);
        EXPECT_FLOAT_EQ(w.z, 1.0f);
        // Latched and read before the step, so the furniture is compared with the floor of the
        // same frame. Once the floor is full size the furniture may appear and the check stops.
        floorDone = floorDone || floor.transform().LocalScale().x >= 1.0f;
        if (!floorDone) {
            EXPECT_FALSE(stuff.ActiveSelf()) << "frame " << frames;
        }
        hotel.world.Step();
    }
    EXPECT_TRUE(hotel.rooms[0].light->IsUnlockedRoom());
    EXPECT_GE(walls.transform().LocalScale().y, 1.0f);
    EXPECT_TRUE(stuff.ActiveSelf());
    EXPECT_GE(stuff.transform().LocalScale().x, 1.0f);
    // Floor 0.25 s, then furniture 0.25 s, each one frame past its end.
    EXPECT_NEAR(frames, 32, 2);
}

TEST(RoomAnimation, EntryPointShowsWithItsColliderWhileAvailableAndHidesWithoutIt) {
    Hotel hotel({RoomType::Normal});
    RoomParts& parts = hotel.rooms[0];
    GameObject& entry = *parts.animation->EntryPoint();
    auto* collider = entry.GetComponent<Engine::Collider>();
    EXPECT_FALSE(entry.ActiveSelf());

    // A curve that reads exactly 0 throughout gives scale 1 on every axis.
    parts.animation->stuffAnimationConfig = Linear(0.2f, 0, 0);
    parts.room->UnlockRoom();
    EXPECT_TRUE(entry.ActiveSelf());
    hotel.world.Step(3);
    EXPECT_EQ(entry.transform().LocalScale(), glm::vec3(1));
    hotel.world.StepFor(0.3);
    EXPECT_TRUE(collider->Enabled());

    // Runs from full scale down to 0.01 in 0.1 s, a value the final scale can be compared with. It
    // must be set before the room is occupied, since that starts the hiding.
    parts.animation->hideStuffAnimationConfig = Linear(0.1f, 1, 0.01f);
    parts.room->SetIsEmpty(false);
    hotel.world.Step();
    EXPECT_TRUE(collider->Enabled());  // until the hiding ends
    hotel.world.StepFor(0.2);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_NEAR(entry.transform().LocalScale().x, 0.01f, 1e-4f);
    EXPECT_TRUE(entry.ActiveSelf());  // hidden by its scale, not deactivated
}

TEST(RoomTriggerSlot, CleaningWaitsUntilTheCarriedMoneyHasLanded) {
    Hotel hotel({RoomType::Normal});
    RoomParts& parts = hotel.rooms[0];
    parts.room->UnlockRoom();
    parts.cleaner->PlayMessyAnimation(GuestGroupType::Couple);
    ASSERT_FALSE(parts.room->IsClean());

    Scene& s = *hotel.world.scene;
    GameObject* player = nullptr;
    IdleArcade::StuffBundleController* carried = nullptr;
    {
        auto build = s.Build();
        player = &s.CreateGameObject("Player");
        carried = &AddPile(s.CreateGameObject("Carried", &player->transform()));
        player->AddComponent<TriggerSlotActivator>().moneyBundleController = carried;
    }
    hotel.world.Step();
    // Sent from 10 units away, so the money is still in flight when the player enters; the
    // assertion below makes sure there is something to wait for.
    carried->AddStuffStack(glm::vec3(10, 0, 0), 120);
    ASSERT_TRUE(carried->IsAddingStuff());

    // Entered just once. The slot has to remember the player and start the cleaning later by
    // itself, when the stack stops adding.
    parts.roomSlot->TriggerEnter(*player);
    int frames = 0;
    while (carried->IsAddingStuff() && frames < 300) {
        EXPECT_FALSE(parts.cleaner->isCleaning) << "frame " << frames;
        hotel.world.Step();
        ++frames;
    }
    // Guards the loop above: had the money landed at once, its check would have run few times or
    // not at all and proved nothing.
    EXPECT_GT(frames, 10);
    hotel.world.Step();
    EXPECT_TRUE(parts.cleaner->isCleaning);
    EXPECT_EQ(parts.cleaner->Cleaner(), player);

    // A character without a money stack (staff) starts at once; a clean room asks nothing.
    Hotel other({RoomType::Normal});
    RoomParts& room = other.rooms[0];
    room.room->UnlockRoom();
    GameObject& staff = other.world.scene->CreateGameObject("Staff");
    // The staff member enters while the room is clean and stays inside. When it turns messy below,
    // the cleaning must start within a frame without a second entry.
    room.roomSlot->TriggerEnter(staff);
    other.world.Step();
    EXPECT_FALSE(room.cleaner->isCleaning);
    room.cleaner->PlayMessyAnimation(GuestGroupType::Family);
    other.world.Step();
    EXPECT_TRUE(room.cleaner->isCleaning);
}
