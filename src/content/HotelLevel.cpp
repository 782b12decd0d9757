/*
 * Turns a level layout into a tree of scene objects and joins their components through event
 * subscriptions. BuildLevel goes from the ground up: environment, zones, rooms, managers, desk,
 * staff, player and introduction, each step storing references in the controller on the root.
 * Connect comes last, because it walks the rooms and zones collected there and needs the stats and
 * the sound bank. Template wraps the build in a prefab, while NameSavedObjects runs the same build
 * in a scene of its own to read back the save names. Values and assets are shared by pointer, so
 * the managers, staff and player built here work on one set.
 */
#include "content/HotelLevel.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "content/EconomyPrefabs.h"
#include "content/GameValues.h"
#include "content/GuestGroupPrefabs.h"
#include "content/HotelDecor.h"
#include "content/ZoneOpening.h"
#include "content/HotelLevelController.h"
#include "content/HotelProgress.h"
#include "content/HotelStats.h"
#include "content/IntroductionPrefab.h"
#include "content/PrefabKit.h"
#include "content/SaveController.h"
#include "content/SoundBank.h"
#include "audio/ReferentialSoundClip.h"
#include "platform/audio/AudioSource.h"
#include "idle_arcade/CollectableMoney.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshFilter.h"
#include "services/ads/App.h"
#include "content/StaffPrefab.h"
#include "framework/persistent/PPrefBool.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "hotel/RoomManager.h"
#include "hotel/StaffManager.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "idle_arcade/ZoneAppearAnimation.h"
#include "idle_arcade/ZoneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"

namespace Lodgecraft::Content {
namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::Scene;
using Engine::Transform;

// A stretch of the floors' outline with no floor beyond it and no wall on it: an entrance's gap in
// the wall, or an edge that nothing closes.
struct OpenEdge {
    int along = 0;  // the axis it runs along: 0 = x, 1 = z
    float at = 0;   // its place on the other axis
    float out = 0;  // -1 or +1: which way is out
    // The two ends of the stretch on the axis it runs along, lo below hi.
    float lo = 0, hi = 0;
};

// Takes each floor's four sides as fully open, then cuts away what a neighbouring floor or a wall
// covers; what is left is returned. A side from 0 to 10 with walls on 0 to 4 and 6 to 10 gives one
// edge, 4 to 6. A side can give several edges, or none.
std::vector<OpenEdge> OpenFloorEdges(const std::vector<FloorLayout>& floors, const std::vector<WallLayout>& walls) {
    // Coordinates no further apart than this count as lying on one line, and leftovers no longer
    // than this are dropped.
    constexpr float kEps = 0.01f;
    std::vector<OpenEdge> edges;
    for (const FloorLayout& f : floors) {
        // Floor corners are 2D, so their y is the scene's z. Index 0 or 1 into a corner therefore
        // matches the axis number in `along`.
        const OpenEdge sides[] = {{0, f.min.y, -1}, {0, f.max.y, 1}, {1, f.min.x, -1}, {1, f.max.x, 1}};
        for (OpenEdge side : sides) {
            const int across = 1 - side.along;
            std::vector<std::pair<float, float>> open = {{f.min[side.along], f.max[side.along]}};
            // Removes from..to from every open piece and needs from <= to. Cutting 4 to 6 out of 0
            // to 10 leaves 0 to 4 and 6 to 10; cutting 5 to 8 out of 0 to 3 leaves 0 to 3, because
            // min(3, 5) keeps the old end.
            auto cut = [&open](float from, float to) {
                std::vector<std::pair<float, float>> left;
                for (const auto& [lo, hi] : open) {
                    if (from > lo) left.emplace_back(lo, std::min(hi, from));
                    if (to < hi) left.emplace_back(std::max(lo, to), hi);
                }
                // Replaced only after the loop, which is still reading the old pieces.
                open = std::move(left);
            };
            for (const FloorLayout& g : floors) {
                // A floor that touches this side and reaches out past it carries on where it lies.
                const bool beyond = side.out < 0 ? g.min[across] < side.at - kEps && g.max[across] >= side.at - kEps
                                                 : g.max[across] > side.at + kEps && g.min[across] <= side.at + kEps;
                // Only the stretch the neighbour really covers is closed. With a side at x = 10
                // running over z 0 to 12, a floor at x 10 to 20 and z 2 to 8 leaves 0 to 2 and 8
                // to 12 open.
                if (&g != &f && beyond) cut(g.min[side.along], g.max[side.along]);
            }
            for (const WallLayout& w : walls) {
                // A wall closes a side only if both its ends lie on the side's line, so one that
                // merely meets the side at a corner or crosses it cuts nothing.
                if (std::abs(w.from[across] - side.at) > kEps || std::abs(w.to[across] - side.at) > kEps) continue;
                // A wall may be laid out in either direction, hence the ordering before the cut.
                cut(std::min(w.from[side.along], w.to[side.along]), std::max(w.from[side.along], w.to[side.along]));
            }
            for (const auto& [lo, hi] : open) {
                // Floors and walls that nearly meet leave slivers, which need no barrier.
                if (hi - lo <= kEps) continue;
                side.lo = lo;
                side.hi = hi;
                // `side` is the loop's own copy, so its ends can be overwritten for each piece and
                // every pushed edge keeps its own.
                edges.push_back(side);
            }
        }
    }
    return edges;
}

// Lays floors, walls and invisible edge barriers under one parent, then the decor, which only
// dresses them. The level's floors must be complete in the layout, as the barriers are worked out
// from all floors and walls together.
void BuildEnvironment(Scene& s, Transform& root, const LevelLayout& level) {
    GameObject& env = PrefabKit::Child(s, root, "Environment");
    for (const FloorLayout& f : level.floors) {
        const glm::vec2 size = f.max - f.min;
        const glm::vec2 center = (f.max + f.min) * 0.5f;
        // Half of the 0.5 thickness below zero, so the floor's top lies at height 0, where
        // everything else is placed.
        GameObject& floor = PrefabKit::Child(s, env.transform(), "Floor" + f.name, PrefabKit::At(center, -0.25f));
        const glm::vec3 box(size.x, 0.5f, size.y);
        // One size serves navigation, physics and drawing, so the ground that guests may walk on
        // is also the ground that carries a body.
        floor.AddComponent<Engine::NavWalkableBox>().size = box;
        floor.AddComponent<Engine::BoxCollider>().SetSize(box);
        // The lobby (the first floor) is tiled, the wings have wooden floors.
        const bool lobby = &f == &level.floors.front();
        auto& drawn = PrefabKit::Shape(floor, Engine::ShapeType::Box, box, glm::vec3(0), lobby ? HotelDecor::kLobbyTileLight : HotelDecor::kWingFloor);
        // The lobby's tiles (HotelDecor) are its floor's top: drawing the box under them too would
        // shade every lobby pixel twice.
        if (lobby) drawn.visible = false;
    }
    for (const WallLayout& w : level.walls) {
        const glm::vec2 d = w.to - w.from;
        const float length = glm::length(d);
        // The wall's long side is its local z, so the angle is measured from z towards x: a wall
        // along z, d = (0, 5), turns by 0 degrees and one along x, d = (5, 0), by 90.
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        // The block is one thickness longer than its line, half of it at each end, so that two
        // walls sharing an end point fill the corner between them. A line of 10 with a thickness
        // of 0.2 becomes 10.2.
        GameObject& wall = PrefabKit::SolidBlock(s, env.transform(), "Wall" + w.name,
                                                 PrefabKit::At((w.from + w.to) * 0.5f, level.wallHeight / 2),
                                                 glm::vec3(level.wallThickness, level.wallHeight, length + level.wallThickness));
        wall.transform().SetLocalRotation(PrefabKit::Yaw(yaw));
        PrefabKit::Shape(wall, Engine::ShapeType::Box, glm::vec3(level.wallThickness, level.wallHeight, length + level.wallThickness),
                         glm::vec3(0), HotelDecor::kOuterWall);
    }
    // The floors' open edges hold the player in, where a wall does not (the entrance's gap): beyond
    // them there is no floor, and a body walked out would fall. Felt but not drawn, and no part of
    // the navigation mesh, whose floors keep everybody else in already.
    for (const OpenEdge& e : OpenFloorEdges(level.floors, level.walls)) {
        const float thickness = level.wallThickness;
        // Filled by axis number so that one piece of code serves both directions. An edge along x
        // from 4 to 6 at z = 10, with a thickness of 0.2, gets the centre (5, 10) and the size
        // (2.2, 0.2).
        glm::vec2 centre(0), size(0);
        centre[e.along] = (e.lo + e.hi) / 2;
        centre[1 - e.along] = e.at;  // on the line, as the walls stand
        size[e.along] = e.hi - e.lo + thickness;  // into the walls on either side
        size[1 - e.along] = thickness;
        GameObject& edge = PrefabKit::Child(s, env.transform(), "FloorEdge", PrefabKit::At(centre, level.wallHeight / 2));
        edge.AddComponent<Engine::BoxCollider>().SetSize(glm::vec3(size.x, level.wallHeight, size.y));
    }
    HotelDecor::BuildOutside(s, env.transform(), level);
    HotelDecor::BuildInside(s, env.transform(), level);
}

// Builds the check-in desk with its counter, queue places and the direction object. The last two
// are children of the desk but are set in world space, since the layout gives them in level
// coordinates and the desk itself is moved and turned.
Lodgecraft::CheckInReception& BuildDesk(Scene& s, Transform& root, const DeskLayout& plan) {
    GameObject& go = PrefabKit::Child(s, root, "CheckInReception", PrefabKit::At(plan.position), plan.rotation);
    auto& desk = go.AddComponent<Lodgecraft::CheckInReception>();
    GameObject& counter = PrefabKit::SolidBlock(s, go.transform(), "Counter", {0, 0.5f, 0}, {4.0f, 1.0f, 1.0f});
    PrefabKit::Shape(counter, Engine::ShapeType::RoundedBox, {4.0f, 1.0f, 1.0f}, glm::vec3(0), PrefabKit::kWood);
    for (std::size_t i = 0; i < plan.queue.size(); ++i) {
        GameObject& place = s.CreateGameObject("Waiting" + std::to_string(i), &go.transform());
        // SetPosition, not a local offset: as a local one, the desk's own place and rotation would
        // be added on top.
        place.transform().SetPosition(PrefabKit::At(plan.queue[i]));
        // The slots keep the order of the layout's queue.
        desk.waitingSlots.emplace_back(&place);
    }
    GameObject& direction = s.CreateGameObject("Direction", &go.transform());
    // A world rotation too, so `facing` is independent of how the desk is turned.
    direction.transform().SetRotation(PrefabKit::Yaw(plan.facing));
    desk.direction = &direction;
    HotelDecor::DressReception(s, go.transform());
    return desk;
}

// Keeps a room pile's changes apart: the pile's restore from the store at start is not income.
struct PileWatch {
    Ref<IdleArcade::StuffBundleController> pile;
    Ref<Lodgecraft::RoomController> room;
    Ref<HotelStats> stats;
    // The pile's total after the previous change; the difference from it tells income from
    // collection.
    int last = 0;
    int restoreTo = 0;  // the stored total the pile restores to, until it has
};

// The mat before the entrance where guests come in: two meshes that the start-up App merges and draws.
::App& BuildEntranceMat(Scene& s, Transform& root, glm::vec2 at) {
    GameObject& go = PrefabKit::Child(s, root, "EntranceMat", PrefabKit::At(at, 0.01f));
    GameObject& mat = PrefabKit::Child(s, go.transform(), "Mat");
    auto matMesh = Engine::MeshFactory::RoundedBox({2.4f, 0.03f, 1.4f}, 0.2f);
    // The colour is stored in the mesh, one entry per vertex, because these objects get a mesh
    // filter and no renderer of their own here.
    matMesh.SetColors(std::vector<glm::vec4>(static_cast<std::size_t>(matMesh.VertexCount()), glm::vec4(0.42f, 0.34f, 0.27f, 1)));
    mat.AddComponent<Engine::MeshFilter>().mesh = std::make_shared<Engine::Mesh>(std::move(matMesh));
    GameObject& stripe = PrefabKit::Child(s, go.transform(), "Stripe");
    // The stripe shares the mat's centre height and is 0.01 thicker, so its top lies 0.005 above
    // the mat's and the two surfaces do not coincide.
    auto stripeMesh = Engine::MeshFactory::Box({2.0f, 0.04f, 0.18f});
    stripeMesh.SetColors(std::vector<glm::vec4>(static_cast<std::size_t>(stripeMesh.VertexCount()), glm::vec4(0.91f, 0.73f, 0.29f, 1)));
    stripe.AddComponent<Engine::MeshFilter>().mesh = std::make_shared<Engine::Mesh>(std::move(stripeMesh));
    auto& app = go.AddComponent<::App>();
    app.Mesh1 = mat.GetComponent<Engine::MeshFilter>();
    app.Mesh2 = stripe.GetComponent<Engine::MeshFilter>();
    return app;
}

// Sounds that components choose among come from the level's shared references.
void AssignSounds(HotelLevelController& level) {
    // The bank must be set before this runs, with its cleaning loop and collecting sound present.
    // The paying and room-done sounds may be missing; those moments then stay silent.
    const SoundBank& bank = *level.sounds;
    for (RoomParts& parts : level.rooms) {
        if (parts.cleaning) parts.cleaning->cleaningSound = bank.cleaningLoop->Clip();
        // Without a pile there is no source to play from, so the room's paying and done sounds are
        // skipped as well.
        if (!parts.pile) continue;
        if (auto* collect = parts.pile->gameObject().GetComponent<IdleArcade::CollectableMoney>()) {
            collect->collectMoneySound = bank.collectMoney->Clip();
        }
        // The room's own moments sound from its pile, by the door: the guests paying, and the room
        // done when the player cleaned it (staff clean quietly, as they do everything).
        Ref<Engine::AudioSource> source = parts.pile->gameObject().GetComponent<Engine::AudioSource>();
        if (!source) continue;
        std::shared_ptr<const Engine::AudioClip> paying = bank.guestPaying ? bank.guestPaying->Clip() : nullptr;
        std::shared_ptr<const Engine::AudioClip> done = bank.roomDone ? bank.roomDone->Clip() : nullptr;
        if (parts.stay && paying) {
            // The handler holds the clip itself but only a reference to the source, which it
            // checks at each call because the source's object may be gone by then.
            parts.stay->OnRoomCharged.Subscribe([source, paying](int) {
                if (Engine::AudioSource* s = source.Get()) s->PlayOneShot(paying);
            });
        }
        if (parts.cleaning && done) {
            Ref<Lodgecraft::CleanRoomController> cleaning = parts.cleaning;
            parts.cleaning->OnRoomCleaned.Subscribe([source, done, cleaning] {
                Engine::AudioSource* s = source.Get();
                // Who cleaned is asked when the room is done, as the same room may be cleaned by
                // the player once and by staff the next time.
                if (s && cleaning && cleaning->CleanerIsPlayer()) s->PlayOneShot(done);
            });
        }
    }
}

// Makes the subscriptions between components that do not know each other. `store` is used only to
// learn what each pile will restore; when it is null, a pile's first rise counts as income.
void Connect(HotelLevelController& level, const LevelLayout& plan, Engine::KeyValueStore* store) {
    HotelStats* stats = level.stats.Get();
    AssignSounds(level);
    // The index serves both lists: level.rooms was filled from plan.rooms in the same order.
    for (std::size_t i = 0; i < level.rooms.size(); ++i) {
        RoomParts& parts = level.rooms[i];
        Ref<Lodgecraft::RoomController> room = parts.room;
        Ref<Lodgecraft::RoomAnimation> animation = parts.animation;
        Ref<Lodgecraft::CleanRoomController> cleaning = parts.cleaning;
        // The room is unlocked before its animation plays, so whatever the animation touches
        // already belongs to an unlocked room.
        parts.unlockSlot->OnHidingCanvasDone.Subscribe([room, animation] {
            if (room) room->UnlockRoom();
            if (animation) animation->PlayAnimation();
        });
        parts.stay->OnGuestGroupExitRoom.Subscribe([cleaning](GuestGroupType type) {
            if (cleaning) cleaning->PlayMessyAnimation(type);
        });
        Ref<HotelStats> statsRef = stats;
        parts.cleaning->OnRoomMessed.Subscribe([room] {
            if (room) room->SetIsClean(false);
        });
        parts.cleaning->OnRoomCleaned.Subscribe([room, statsRef, cleaning] {
            if (room) room->SetIsClean(true);
            if (!statsRef) return;
            // Counts every cleaning; the staff counter below is a part of it, so the player's
            // share is the difference.
            ++statsRef->roomsCleaned;
            if (cleaning && !cleaning->CleanerIsPlayer()) ++statsRef->roomsCleanedByStaff;
        });
        // Shared state that the handler owns, so it lasts as long as the subscription and survives
        // from one change to the next.
        auto watch = std::make_shared<PileWatch>();
        watch->pile = parts.pile;
        watch->room = room;
        watch->stats = statsRef;
        watch->restoreTo = store ? store->GetInt(plan.rooms[i].pileSaveName, 0) : 0;
        parts.pile->OnTotalValueChanged.Subscribe([watch] {
            IdleArcade::StuffBundleController* pile = watch->pile.Get();
            if (!pile) return;
            const int now = pile->TotalValue();
            const int delta = now - watch->last;
            // Only a first change that goes from 0 to exactly the stored total is the restore.
            // With 240 stored, 0 to 240 is no income; a later rise to 300 adds 60, and collecting
            // back to 0 adds nothing.
            const bool restoring = watch->restoreTo > 0 && watch->last == 0 && now == watch->restoreTo;
            // Cleared at the first change, whatever it was, so that an emptied pile later filled
            // to the same total counts as income.
            watch->restoreTo = 0;
            // Updated before the early return, so that falls and the restore also move the base of
            // the next difference.
            watch->last = now;
            HotelStats* s = watch->stats.Get();
            if (restoring || delta <= 0 || !s) return;
            s->income += delta;
            const Lodgecraft::RoomController* r = watch->room.Get();
            // A rise in the pile while a group is in the room counts that group as served. A
            // payment therefore has to arrive as one change; in two steps it would count twice.
            if (const GuestGroupController* group = r ? r->currentGuestGroupController.Get() : nullptr) {
                ++s->groupsServed[HotelStats::KindOf(*group)];
            }
        });
    }
    for (ZoneParts& zone : level.zones) {
        // An open zone has no slot to subscribe to.
        if (zone.open) continue;
        Ref<IdleArcade::ZoneAppearAnimation> appear = zone.appear;
        Ref<ZoneOpening> opening = zone.opening;
        zone.slot->OnHidingCanvasDone.Subscribe([appear, opening] {
            if (appear) appear->ShowZone();
            if (opening) opening->Open();
        });
    }
}

// Builds the level under a new root object and returns its controller. Order matters where a step
// reads what an earlier one stored: zone contents before rooms, the sound bank before the
// templates that take it, and everything before Connect.
HotelLevelController& BuildLevel(Scene& s, std::shared_ptr<const ContentAssets> assets, std::shared_ptr<GameValues> values,
                                 std::shared_ptr<SoundBank> sounds = nullptr) {
    const LevelLayout& plan = assets->level;
    GameObject& root = s.CreateGameObject("Level" + std::to_string(plan.level));
    auto& level = root.AddComponent<HotelLevelController>();
    level.assets = assets;
    level.values = values;
    level.stats = &root.AddComponent<HotelStats>();
    // Without a bank from the caller the level makes its own, so the steps below can rely on one
    // being there.
    level.sounds = sounds ? std::move(sounds) : SoundBank::Make();
    Transform& t = root.transform();
    BuildEnvironment(s, t, plan);
    level.entranceMat = &BuildEntranceMat(s, t, plan.guestSpawn);

    // Everything that keeps a value under its name lies below the naming tool.
    GameObject& hotel = PrefabKit::Child(s, t, "Hotel");
    auto& naming = hotel.AddComponent<SaveController>();
    naming.level = plan.level;
    level.saveController = &naming;
    std::vector<Transform*> zoneContent;
    // Gathered in a pass of its own, because each opening is built with the names of all closed
    // floors, including zones that come later in the list.
    std::vector<std::string> closedFloors;
    for (const ZoneLayout& z : plan.zones) {
        if (!z.open) closedFloors.push_back(z.name);
    }
    // The floor pointers lead into the layout, which the assets keep alive through this function.
    std::vector<std::pair<ZoneOpening*, const FloorLayout*>> openings;
    for (const ZoneLayout& z : plan.zones) {
        ZoneParts parts;
        parts.name = z.name;
        parts.open = z.open;
        GameObject& zoneRoot = PrefabKit::Child(s, hotel.transform(), z.name);
        if (!z.open) {
            auto& slot = EconomyPrefabs::UnlockSpot(s, zoneRoot.transform(), z.slot.saveName.empty() ? z.name + "Slot" : z.slot.saveName,
                                                    PrefabKit::At(z.slot.position), *assets);
            auto& price = slot.gameObject().AddComponent<Lodgecraft::ZoneController>();
            price.gameConfigs = assets->configs;
            // The zone's own price is set in either case, but is marked for use only when the zone
            // does not share the common one.
            price.isUsingSpecificPrice = !z.sharedPrice;
            price.specificPrice = z.price;
            parts.slot = &slot;
            parts.appear = &slot.gameObject().AddComponent<IdleArcade::ZoneAppearAnimation>();
        }
        if (!z.open) {
            for (const FloorLayout& f : plan.floors) {
                // A zone finds its floor by name. Without a match there is no opening, and paying
                // for the zone only shows its content.
                if (f.name != z.name) continue;
                parts.opening = &ZoneOpening::Build(s, t, f, plan, closedFloors);
                openings.emplace_back(parts.opening.Get(), &f);
            }
        }
        // The content is a sibling of the unlock spot, not its parent, so switching the content on
        // or off leaves the spot alone.
        GameObject& content = PrefabKit::Child(s, zoneRoot.transform(), "Content");
        parts.content = &content;
        if (parts.appear) parts.appear->zone = &content;
        // Added for open and closed zones alike, since a room's zoneIndex counts both.
        zoneContent.push_back(&content.transform());
        level.zones.push_back(parts);
    }
    // Two closed wings side by side with no wall between them share the barrier on their edge.
    for (std::size_t i = 0; i < openings.size(); ++i) {
        // Starting at i + 1 hands over each pair once and never a wing with itself: three openings
        // give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < openings.size(); ++j) {
            ZoneOpening::BuildShared(s, t, *openings[i].first, *openings[i].second, *openings[j].first, *openings[j].second, plan);
        }
    }
    GameObject& structure = PrefabKit::Child(s, t, "RoomStructures");
    for (const RoomLayout& r : plan.rooms) {
        // A copy, as the layout is shared and constant. A room "A1" without names gets "A1Slot"
        // and "A1Pile".
        RoomLayout named = r;
        if (named.slotSaveName.empty()) named.slotSaveName = r.name + "Slot";
        if (named.pileSaveName.empty()) named.pileSaveName = r.name + "Pile";
        level.rooms.push_back(RoomPrefab::Build(s, *zoneContent[static_cast<std::size_t>(r.zoneIndex)], structure.transform(), named, *assets, *values));
    }

    GameObject& managers = PrefabKit::Child(s, t, "Managers");
    auto& rooms = managers.AddComponent<Lodgecraft::RoomManager>();
    // The rooms hang below this object, inside their zones' content.
    rooms.map = &hotel;
    rooms.normalTotal = values->normalTotal;
    rooms.familyTotal = values->familyTotal;
    rooms.partyTotal = values->partyTotal;
    rooms.normalAvailableAmount = values->normalAvailable;
    rooms.familyAvailableAmount = values->familyAvailable;
    rooms.partyAvailableAmount = values->partyAvailable;
    level.roomManager = &rooms;

    level.desk = &BuildDesk(s, t, plan.desk);

    GameObject& exit = PrefabKit::Child(s, t, "GuestManager", PrefabKit::At(plan.exit));
    auto& guests = exit.AddComponent<Lodgecraft::GuestManager>();
    guests.gameConfigs = assets->configs;
    guests.guestSpawningPoint = &PrefabKit::Child(s, t, "GuestSpawningPoint", PrefabKit::At(plan.guestSpawn));
    guests.firstGuestSpawningPoint = &PrefabKit::Child(s, t, "FirstGuestSpawningPoint", PrefabKit::At(plan.firstGuestSpawn));
    // The same available amounts the room manager was given, so both work with one set of numbers.
    guests.normalRoomAvailableAmount = values->normalAvailable;
    guests.familyRoomAvailableAmount = values->familyAvailable;
    guests.partyRoomAvailableAmount = values->partyAvailable;
    guests.coupleGroupTemplate = GuestGroupPrefabs::Couple(level.sounds);
    guests.familyGroupTemplate = GuestGroupPrefabs::Family(level.sounds);
    guests.partyGroupTemplate = GuestGroupPrefabs::Party(level.sounds);
    guests.vipGroupTemplate = GuestGroupPrefabs::Vip(level.sounds);
    guests.firstRoomPref = values->firstRoom;
    level.guestManager = &guests;

    GameObject& upgradeDesk = PrefabKit::Child(s, t, "UpgradeDesk", PrefabKit::At(plan.upgradeDesk.position), plan.upgradeDesk.rotation);
    GameObject& upgradeCounter = PrefabKit::SolidBlock(s, upgradeDesk.transform(), "Counter", {0, 0.5f, 0.8f}, {2.0f, 1.0f, 0.8f});
    PrefabKit::Shape(upgradeCounter, Engine::ShapeType::RoundedBox, {2.0f, 1.0f, 0.8f}, glm::vec3(0), {0.3f, 0.45f, 0.8f, 1});
    HotelDecor::DressUpgradeDesk(s, upgradeDesk.transform());

    // Staff hired in earlier games walk in at start; a hire made now brings one more.
    GameObject& staff = PrefabKit::Child(s, t, "Staff");
    auto& staffManager = staff.AddComponent<Lodgecraft::StaffManager>();
    staffManager.staffTemplate = StaffPrefab::Template(values, level.sounds);
    staffManager.spawnedPoint = &PrefabKit::Child(s, staff.transform(), "SpawnPoint", PrefabKit::At(plan.staffSpawn));
    // The patrol is handed over as one holder whose children, in layout order, are the points.
    GameObject& waypoints = PrefabKit::Child(s, staff.transform(), "WayPoints");
    for (std::size_t i = 0; i < plan.patrol.size(); ++i) {
        PrefabKit::Child(s, waypoints.transform(), "WayPoint" + std::to_string(i), PrefabKit::At(plan.patrol[i]));
    }
    staffManager.wayPointHolder = &waypoints;
    staffManager.firstStaff = values->hiredStaff[0];
    staffManager.secondStaff = values->hiredStaff[1];
    staffManager.thirdStaff = values->hiredStaff[2];
    staffManager.fourthStaff = values->hiredStaff[3];
    level.staffManager = &staffManager;

    level.player = PlayerPrefab::Build(s, t, plan.player.position, plan.player.rotation, *values, level.sounds.get());
    // Receives the controller as filled so far, so it comes after the desk, managers, staff and
    // player.
    IntroductionPrefab::Build(s, t, level, upgradeDesk);
    root.AddComponent<HotelCompletion>().level = &level;

    // Stays null in a scene without a store system; Connect allows for that.
    Engine::KeyValueStore* store = nullptr;
    if (auto* commit = s.GetSystem<Engine::StoreCommitSystem>()) store = &commit->Store();
    Connect(level, plan, store);
    return level;
}

}  // namespace

Engine::Prefab HotelLevel::Template(std::shared_ptr<const ContentAssets> assets, std::shared_ptr<GameValues> values,
                                   std::shared_ptr<SoundBank> sounds) {
    const std::string name = "Level" + std::to_string(assets->level.level);
    // The captured pointers keep assets, values and sounds alive as long as the prefab. Levels
    // built from it share the values, and also the sounds if a bank was given.
    return Engine::Prefab(name, [assets, values, sounds](Scene& s) -> GameObject& { return BuildLevel(s, assets, values, sounds).gameObject(); });
}

HotelLevel::SaveNames HotelLevel::NameSavedObjects(const ContentAssets& assets) {
    // A store in memory, so naming neither reads nor changes the player's saves. It is declared
    // before the scene and so outlives it, as the scene's store system refers to it.
    Engine::MemoryStore store;
    auto shared = std::make_shared<const ContentAssets>(assets);
    auto values = std::make_shared<GameValues>(store, assets.values);
    SaveNames names;
    Scene scene;
    scene.AddSystem<Engine::StoreCommitSystem>(store);
    {
        // Awake waits for the scope: the level is as authored while it is named.
        auto build = scene.Build();
        HotelLevelController& level = BuildLevel(scene, shared, values);
        // Must run before the names are read, since it is what sets them on the slot and pile
        // objects.
        level.saveController->SavedObjectIdentification();
        // An open zone adds an empty string, so that positions still match the level's zones.
        for (const ZoneParts& z : level.zones) names.zoneSlots.push_back(z.slot ? z.slot->gameObject().Name() : std::string());
        for (const RoomParts& r : level.rooms) {
            names.roomSlots.push_back(r.unlockSlot->gameObject().Name());
            names.roomPiles.push_back(r.pile->gameObject().Name());
        }
    }
    return names;
}

}  // namespace Lodgecraft::Content
