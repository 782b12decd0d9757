#include "content/RoomPrefab.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/EconomyPrefabs.h"
#include "content/GameValues.h"
#include "content/PrefabKit.h"
#include "content/PartyLights.h"
#include "content/ProgressCirclePrefab.h"
#include "content/RoomTypeIcon.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CharacterLooks.h"
#include "hotel/CleanRoomController.h"
#include "hotel/CleanerController.h"
#include "hotel/CleaningSession.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "hotel/RoomLightController.h"
#include "hotel/RoomTriggerSlot.h"
#include "hotel/ScaleAnimator.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/VisibleWith.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::Content {
namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::ShapeType;
using Engine::Transform;

constexpr float kHalf = LevelLayout::kRoomHalfSize;
constexpr float kWallThickness = 0.2f;
// Low enough that from the player's camera (about 57 degrees down) a wall hides less than a metre
// of the floor behind it: the door reads where it is on the floor, and nobody seems to walk into
// the door's frame.
constexpr float kWallHeight = 1.3f;
// What a locked room draws of its solid parts: a kerb along every wall and a sheet over the bed.
constexpr float kKerbHeight = 0.3f;
constexpr glm::vec4 kKerb{0.80f, 0.76f, 0.68f, 1};
constexpr glm::vec4 kSheet{0.86f, 0.84f, 0.80f, 1};
constexpr glm::vec3 kBedCenter{0, 0.3f, 1.75f};
constexpr glm::vec3 kBedSize{2.2f, 0.6f, 2.4f};
// The bedside table, in the back corner beyond the adult who stands on that side (x is mirrored).
constexpr glm::vec3 kTableCenter{2.4f, 0.25f, 2.4f};
constexpr glm::vec3 kTableSize{0.6f, 0.5f, 0.6f};

glm::vec4 TypeColor(RoomType type) {
    switch (type) {
        case RoomType::Normal: return {0.80f, 0.88f, 0.95f, 1};
        case RoomType::Family: return {0.95f, 0.88f, 0.75f, 1};
        case RoomType::Party: return {0.90f, 0.78f, 0.95f, 1};
    }
    return PrefabKit::kFloor;
}

struct WallPiece {
    const char* name;
    glm::vec3 center;
    glm::vec3 size;
};

// The four walls, the front one split by the door.
std::vector<WallPiece> Walls() {
    const float h = kWallHeight / 2;
    const float frontPiece = kHalf - RoomPrefab::kDoorHalfWidth;
    return {
        {"Back", {0, h, kHalf}, {2 * kHalf + kWallThickness, kWallHeight, kWallThickness}},
        {"Left", {-kHalf, h, 0}, {kWallThickness, kWallHeight, 2 * kHalf}},
        {"Right", {kHalf, h, 0}, {kWallThickness, kWallHeight, 2 * kHalf}},
        {"FrontLeft", {-(RoomPrefab::kDoorHalfWidth + frontPiece / 2), h, -kHalf}, {frontPiece + kWallThickness, kWallHeight, kWallThickness}},
        {"FrontRight", {RoomPrefab::kDoorHalfWidth + frontPiece / 2, h, -kHalf}, {frontPiece + kWallThickness, kWallHeight, kWallThickness}},
    };
}

GameObject& Spot(Scene& s, Transform& parent, const std::string& name, glm::vec3 at, float yaw) {
    return PrefabKit::Child(s, parent, name, at, yaw);
}

// A cleaner double with its animator; the main ones walk on the navigation mesh.
constexpr float kSprayPuffSeconds = 0.6f;  // one puff of the aerosol

Lodgecraft::CleanerController& Double(Scene& s, Transform& parent, const std::string& name, glm::vec3 at, bool main,
                                      const glm::vec4& color) {
    GameObject& go = PrefabKit::Child(s, parent, name, at);
    auto& animator = go.AddComponent<Engine::Animator>();
    if (main) {
        auto& agent = go.AddComponent<Engine::NavMeshAgent>();
        agent.SetSpeed(6);
        agent.SetRadius(0.3f);
        agent.SetObstacleAvoidance(false);
        agent.SetEnabled(false);
    }
    // Drawn like the one it stands in for (staff wear caps); after-images are see-through.
    Engine::CharacterLook look = Lodgecraft::CharacterLooks::Player();
    look.body = glm::vec4(glm::vec3(color), 1);
    look.cap = glm::vec3(color) == glm::vec3(Lodgecraft::CharacterLooks::Staff().body);
    look.shadow = main;
    Engine::CharacterRig& rig = Engine::CharacterRig::Build(s, go.transform(), look);
    if (color.a < 1) rig.SetOpacity(color.a);
    auto& cleaner = go.AddComponent<Lodgecraft::CleanerController>();
    // The tools are in the right hand, so they swing with it.
    Transform& hand = rig.arms[1] ? *rig.arms[1] : go.transform();
    GameObject& broom = PrefabKit::Child(s, hand, "Broom", {0, -0.53f, 0.05f});
    broom.transform().SetLocalRotation(Engine::Math::Euler(-30, 0, 0));
    PrefabKit::Shape(broom, ShapeType::Cylinder, {0.06f, 1.2f, 0.06f}, {0, -0.3f, 0}, PrefabKit::kWood);
    PrefabKit::Shape(broom, ShapeType::RoundedBox, {0.5f, 0.14f, 0.16f}, {0, -0.9f, 0}, {1.0f, 0.78f, 0.24f, 1});
    GameObject& aerosol = PrefabKit::Child(s, hand, "Aerosol", {0, -0.55f, 0.08f});
    aerosol.transform().SetLocalRotation(Engine::Math::Euler(90, 0, 0));
    PrefabKit::Shape(aerosol, ShapeType::Cylinder, {0.12f, 0.3f, 0.12f}, glm::vec3(0), {0.3f, 0.6f, 0.9f, 1});
    GameObject& dust = PrefabKit::Child(s, go.transform(), "DustFX", {0, 0.1f, 0.8f});
    auto& dustFx = dust.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::Dust(dustFx);
    dustFx.playOnAwake = false;
    cleaner.dustFX = &dustFx;
    GameObject& spray = PrefabKit::Child(s, aerosol.transform(), "SprayFX", {0, 0.16f, 0});
    auto& sprayFx = spray.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::Spray(sprayFx);
    sprayFx.playOnAwake = false;
    cleaner.sprayFX = &sprayFx;
    // The spraying clip puffs the mist as the pose begins and again on every pass.
    Engine::AnimationClip spraying;
    spraying.name = "Spray";
    spraying.length = kSprayPuffSeconds;
    spraying.events = {{0.0f, "PlaySprayFX"}};
    animator.AddClip(std::move(spraying));
    Engine::Ref<Lodgecraft::CleanerController> sprayer = &cleaner;
    animator.AddEventHandler("PlaySprayFX", cleaner, [sprayer] {
        if (sprayer) sprayer->PlaySprayFX();
    });
    cleaner.broom = &broom;
    cleaner.aerosol = &aerosol;
    return cleaner;
}

// A main double and two after-images (separate objects, so that they can lag behind).
Lodgecraft::CleanerController& DoubleWithShadows(Scene& s, Transform& parent, const std::string& name, glm::vec3 at,
                                                 const glm::vec4& color) {
    auto& main = Double(s, parent, name, at, true, color);
    main.shadowList.emplace_back(&main);  // the first after-image sits on the double
    for (int k = 1; k <= 2; ++k) {
        glm::vec4 faded = color;
        faded.a = 0.5f / static_cast<float>(k);
        main.shadowList.emplace_back(&Double(s, parent, name + "Shadow" + std::to_string(k), at, false, faded));
    }
    return main;
}

void BuildCleaning(Scene& s, Transform& room, float sx, RoomParts& parts, Engine::Animator& bed, const ContentAssets& assets,
                   const GameValues& values) {
    GameObject& go = PrefabKit::Child(s, room, "Cleaning");
    go.AddComponent<Engine::AudioSource>();
    auto& cleaning = go.AddComponent<Lodgecraft::CleanRoomController>();
    parts.cleaning = &cleaning;
    cleaning.playerCleaningUpTime = values.playerCleaningUpTime;
    cleaning.staffCleaningUpTime = values.staffCleaningUpTime;
    cleaning.centerPoint = &PrefabKit::Child(s, go.transform(), "Center", {0, 0, -0.2f});
    cleaning.moveCamDuration = 0.5f;
    // On the floor inside the door, where the cleaner steps in: empty while the room waits.
    cleaning.circleProgressUI = &ProgressCirclePrefab::Build(s, room, {0, 0.06f, RoomPrefab::kRoomSlotZ}, 0.8f);

    // Litter on the floor, grown in when the room turns messy.
    const glm::vec3 litterAt[] = {{-1.2f * sx, 0, -0.6f}, {1.3f * sx, 0, 0.1f}, {0.4f * sx, 0, -1.1f}};
    std::vector<Engine::Ref<Lodgecraft::ScaleAnimator>> litter;
    for (int i = 0; i < 3; ++i) {
        GameObject& piece = PrefabKit::Child(s, go.transform(), "Litter" + std::to_string(i), litterAt[i]);
        PrefabKit::Shape(piece, ShapeType::Sphere, {0.3f, 0.15f, 0.3f}, {0, 0.07f, 0}, {0.8f, 0.8f, 0.7f, 1});
        auto& animator = piece.AddComponent<Lodgecraft::ScaleAnimator>();
        animator.showingAnimationCurve = assets.GetAnimation("litterShow");
        animator.hidingAnimationCurve = assets.GetAnimation("litterHide");
        litter.emplace_back(&animator);
    }
    cleaning.trashes = litter;
    cleaning.messyObjects = {&bed};

    auto stop = [&](const std::string& name, glm::vec3 at, float yaw) -> GameObject* {
        return &PrefabKit::Child(s, go.transform(), name, at, yaw);
    };
    cleaning.sprayingSessionList = {
        {stop("SprayStop0", {-1.6f * sx, 0, -0.4f}, 90 * sx), {litter[0]}, {}},
        {stop("SprayStop1", {1.6f * sx, 0, 0.3f}, -90 * sx), {litter[1]}, {}},
    };
    cleaning.sweepingSessionList = {
        {stop("SweepStop0", {0.4f * sx, 0, -1.5f}, 0), {litter[2]}, {}},
    };
    cleaning.foldingSessionList = {
        {stop("FoldStop0", {1.8f * sx, 0, 1.4f}, -90 * sx), {}, {&bed}},
    };

    const glm::vec4 player = Lodgecraft::CharacterLooks::Player().body;
    const glm::vec4 staff = Lodgecraft::CharacterLooks::Staff().body;
    cleaning.mainClonePlayer = &DoubleWithShadows(s, go.transform(), "PlayerDouble", {0, 0, -1.5f}, player);
    cleaning.clonePlayer1 = &Double(s, go.transform(), "PlayerHelper1", {-1.5f * sx, 0, 1.0f}, false, player);
    cleaning.clonePlayer2 = &Double(s, go.transform(), "PlayerHelper2", {1.5f * sx, 0, -1.0f}, false, player);
    cleaning.mainCloneStaff = &DoubleWithShadows(s, go.transform(), "StaffDouble", {0, 0, -1.5f}, staff);
    cleaning.cloneStaff1 = &Double(s, go.transform(), "StaffHelper1", {-1.5f * sx, 0, 1.0f}, false, staff);
    cleaning.cloneStaff2 = &Double(s, go.transform(), "StaffHelper2", {1.5f * sx, 0, -1.0f}, false, staff);
}

void BuildStay(Scene& s, Transform& room, bool mirrored, RoomParts& parts, Engine::Animator& bed, const ContentAssets& assets) {
    // Authored for the unmirrored room; the node's negative x scale mirrors every spot below it.
    GameObject& go = PrefabKit::Child(s, room, "Stay");
    if (mirrored) go.transform().SetLocalScale(glm::vec3(-1, 1, 1));
    auto& stay = go.AddComponent<Lodgecraft::ActionInRoomController>();
    parts.stay = &stay;
    stay.gameConfigs = assets.configs;
    Transform& t = go.transform();
    // The adults stand beside the bed facing it, then lie side by side.
    stay.maleDestination = &Spot(s, t, "MaleDestination", {-1.75f, 0, 1.6f}, 0);
    stay.femaleDestination = &Spot(s, t, "FemaleDestination", {1.75f, 0, 1.6f}, 0);
    // Where the pelvis rests, on the mattress: a lying adult reaches about 1.45 towards the
    // headboard (+z) and 0.6 towards the foot, and 0.68 to each side with its arms, so these keep
    // both of them, heads on the pillow, on the bed.
    stay.maleLayingPoint = &Spot(s, t, "MaleLayingPoint", {-0.42f, kBedSize.y, 1.4f}, 180);
    stay.femaleLayingPoint = &Spot(s, t, "FemaleLayingPoint", {0.42f, kBedSize.y, 1.4f}, 180);
    stay.movePositionWhenSitOnBedCurve = assets.GetAnimation("sitOnBed");
    stay.bedAnimator = &bed;
    GameObject& love = PrefabKit::Child(s, t, "LoveFX", {0, 1.4f, 1.8f});
    auto& fx = love.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::Hearts(fx);
    fx.playOnAwake = false;
    stay.loveFX = &fx;
    // The children play in the front corners.
    stay.boyDestination = &Spot(s, t, "BoyDestination", {-1.9f, 0, -1.6f}, 45);
    stay.girlDestination = &Spot(s, t, "GirlDestination", {1.9f, 0, -1.6f}, -45);
    // The party dances in a ring round the speaker.
    const glm::vec3 ring{0, 0, -0.6f};
    const char* names[] = {"Male1Destination", "Female1Destination", "Male2Destination",
                           "Female2Destination", "Male3Destination", "Female3Destination"};
    Engine::Ref<GameObject>* slots[] = {&stay.male1Destination, &stay.female1Destination, &stay.male2Destination,
                                        &stay.female2Destination, &stay.male3Destination, &stay.female3Destination};
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        const glm::vec3 at = ring + 1.4f * glm::vec3(std::sin(a), 0, std::cos(a));
        *slots[i] = &Spot(s, t, names[i], at, 60.0f * static_cast<float>(i) + 180.0f);
    }
    stay.speakerDestination = &Spot(s, t, "SpeakerDestination", ring, 180);
    stay.moneyBundleController = parts.pile;
}

// One piece of a room's dressing, on its own object so that it can be found by name.
Engine::ShapeRenderer& Piece(Scene& s, Transform& parent, const std::string& name, ShapeType shape, glm::vec3 size, glm::vec3 at,
                             const glm::vec4& color) {
    // Plain boxes: a rounded box costs some 50 times the triangles of a box, nine rooms over, and at
    // this size nobody sees its edges. A ghost keeps to boxes altogether.
    if (color.a < 1 && shape != ShapeType::Disc) shape = ShapeType::Box;
    if (shape == ShapeType::RoundedBox) shape = ShapeType::Box;
    GameObject& go = PrefabKit::Child(s, parent, name, at);
    auto& r = PrefabKit::Shape(go, shape, size, {0, shape == ShapeType::Disc || shape == ShapeType::Ring ? 0 : size.y / 2, 0}, color);
    // Only what stands tall casts a shadow: the shadow pass draws every room, seen or not.
    r.castShadows = size.y >= 0.5f;
    return r;
}

// What a room of each type has beyond its bed and bedside table, placed clear of every place a
// guest, a cleaner or a double stands on (all of it is low or against the walls, and none of it
// is solid): a double room a dresser with a screen, an armchair and a plant; a family room the
// children's bed, a play mat and toys; a party room two speakers, a dance floor and a mirror ball.
// `alpha` below 1 draws it as the locked room's ghost.
void Furnish(Scene& s, Transform& parent, RoomType type, float sx, float alpha, std::vector<Engine::Ref<Engine::ShapeRenderer>>* tiles,
             Engine::Ref<Transform>* ball) {
    auto c = [alpha](std::uint32_t hex) {
        glm::vec4 v = Engine::ColorFromHex(hex);
        v.a = alpha;
        return v;
    };
    auto at = [sx](float x, float y, float z) { return glm::vec3(x * sx, y, z); };
    // A lamp on the bedside table, and a headboard.
    Piece(s, parent, "Headboard", ShapeType::RoundedBox, {2.3f, 0.95f, 0.14f}, at(0, 0, 2.9f), c(0x8A5A3A));
    Piece(s, parent, "Lamp", ShapeType::Cylinder, {0.3f, 0.3f, 0.3f}, at(kTableCenter.x, 0.5f, kTableCenter.z), c(0xFFF1C1));
    switch (type) {
        case RoomType::Normal:
            Piece(s, parent, "Dresser", ShapeType::RoundedBox, {0.5f, 0.7f, 1.2f}, at(-2.55f, 0, 0.0f), c(0xA8754A));
            Piece(s, parent, "Screen", ShapeType::Box, {0.06f, 0.45f, 0.8f}, at(-2.6f, 0.75f, 0.0f), c(0x2E2A3A));
            Piece(s, parent, "Armchair", ShapeType::RoundedBox, {0.8f, 0.55f, 0.8f}, at(-2.35f, 0, -2.3f), c(0x6C7BD1));
            Piece(s, parent, "ArmchairBack", ShapeType::RoundedBox, {0.2f, 0.9f, 0.8f}, at(-2.7f, 0, -2.3f), c(0x5663B0));
            // Leaves, round (a cube of green read as a crate); a sphere this small is drawn coarse.
            Piece(s, parent, "Plant", ShapeType::Sphere, {0.72f, 0.62f, 0.72f}, at(2.5f, 0.28f, -2.5f), c(0x4E9E48));
            Piece(s, parent, "Pot", ShapeType::Cylinder, {0.4f, 0.35f, 0.4f}, at(2.5f, 0, -2.5f), c(0xC8714A));
            break;
        case RoomType::Family:
            Piece(s, parent, "KidsBed", ShapeType::RoundedBox, {0.7f, 0.45f, 1.6f}, at(-2.45f, 0, 1.9f), c(0xFFB93D));
            Piece(s, parent, "KidsPillow", ShapeType::RoundedBox, {0.55f, 0.12f, 0.35f}, at(-2.45f, 0.45f, 2.45f), c(0xFFFFFF));
            Piece(s, parent, "KidsBlanket", ShapeType::RoundedBox, {0.72f, 0.06f, 0.9f}, at(-2.45f, 0.45f, 1.55f), c(0x7FC8FF));
            Piece(s, parent, "PlayMatLeft", ShapeType::Disc, {1.2f, 0, 1.2f}, at(-1.9f, 0.05f, -1.6f), c(0x7CE08A));
            Piece(s, parent, "PlayMatRight", ShapeType::Disc, {1.2f, 0, 1.2f}, at(1.9f, 0.05f, -1.6f), c(0xFF8FB1));
            Piece(s, parent, "ToyBlockA", ShapeType::Box, {0.25f, 0.25f, 0.25f}, at(-2.55f, 0, -2.55f), c(0xE8505B));
            Piece(s, parent, "ToyBlockB", ShapeType::Box, {0.25f, 0.25f, 0.25f}, at(-2.55f, 0.25f, -2.55f), c(0x4C86F0));
            Piece(s, parent, "ToyBlockC", ShapeType::Box, {0.25f, 0.25f, 0.25f}, at(-2.25f, 0, -2.6f), c(0xFFC83D));
            Piece(s, parent, "ToyBall", ShapeType::Sphere, {0.3f, 0.3f, 0.3f}, at(2.55f, 0, -2.5f), c(0xFF5E8A));
            Piece(s, parent, "Teddy", ShapeType::RoundedBox, {0.34f, 0.36f, 0.3f}, at(2.6f, 0, -1.9f), c(0xB07A4A));
            Piece(s, parent, "TeddyHead", ShapeType::RoundedBox, {0.26f, 0.24f, 0.24f}, at(2.6f, 0.34f, -1.9f), c(0xC08A5A));
            break;
        case RoomType::Party: {
            for (const float z : {2.45f, -2.45f}) {
                const std::string side = z > 0 ? "Back" : "Front";
                Piece(s, parent, "Speaker" + side, ShapeType::RoundedBox, {0.6f, 1.1f, 0.55f}, at(-2.5f, 0, z), c(0x2E2A3A));
                // Cones on the front, facing the room's middle.
                Piece(s, parent, "Woofer" + side, ShapeType::Cylinder, {0.38f, 0.06f, 0.38f}, at(-2.2f, 0.35f, z), c(0x6A6A7A))
                    .transform()
                    .SetLocalRotation(Engine::Math::Euler(0, 0, -90 * sx));
                Piece(s, parent, "Tweeter" + side, ShapeType::Cylinder, {0.2f, 0.06f, 0.2f}, at(-2.2f, 0.82f, z), c(0x6A6A7A))
                    .transform()
                    .SetLocalRotation(Engine::Math::Euler(0, 0, -90 * sx));
            }
            // The dance floor round the speaker guest: 3 x 3 lit tiles.
            for (int i = 0; i < 9; ++i) {
                const float x = 0.9f * static_cast<float>(i % 3 - 1), z = -0.6f + 0.9f * static_cast<float>(i / 3 - 1);
                auto& tile = Piece(s, parent, "DanceTile" + std::to_string(i), ShapeType::Box, {0.84f, 0.02f, 0.84f}, at(x, 0.025f, z),
                                   c(i % 2 ? 0xFF5E8A : 0x5EE0FF));
                tile.unlit = true;
                tile.castShadows = false;
                if (tiles) tiles->emplace_back(&tile);
            }
            if (alpha < 1) break;  // the ghost shows the floor and the speakers
            auto& string = Piece(s, parent, "BallString", ShapeType::Cylinder, {0.03f, 0.25f, 0.03f}, at(0, 1.0f, -0.6f), c(0xB8B2AA));
            string.castShadows = false;
            GameObject& holder = PrefabKit::Child(s, parent, "MirrorBall", at(0, 0.8f, -0.6f));
            auto& mirror = PrefabKit::Shape(holder, ShapeType::Sphere, glm::vec3(0.36f), {0, 0.1f, 0}, c(0xD8E6F2));
            mirror.castShadows = false;
            mirror.GetMaterial().SetFloat("_Emission", 0.5f);
            PrefabKit::Shape(holder, ShapeType::Box, {0.1f, 0.1f, 0.1f}, {0.17f, 0.1f, 0}, c(0xFFFFFF)).castShadows = false;
            if (ball) *ball = &holder.transform();
            break;
        }
    }
}

// The locked room's sign on its floor: the type's picture on a disc in its colour, and its name.
// It goes with the room's unlock spot (under its container), so it shrinks away when the room is bought.
void TypeSign(Scene& s, Transform& parent, const glm::vec3& worldAt, RoomType type) {
    GameObject& holder = PrefabKit::Child(s, parent, "TypeSign");
    // Flat and read from the camera, however the room is turned: picture up is the world's forward.
    holder.transform().SetPosition(worldAt);
    holder.transform().SetRotation(Engine::Math::Euler(90, 0, 0));
    GameObject& disc = PrefabKit::Child(s, holder.transform(), "Disc");
    disc.transform().SetLocalRotation(Engine::Math::Euler(-90, 0, 0));
    glm::vec4 rim = RoomTypeIcon::Color(type);
    auto& back = PrefabKit::Shape(disc, ShapeType::Disc, {1.9f, 0, 1.9f}, glm::vec3(0), rim);
    back.unlit = true;
    back.castShadows = false;
    auto& face = PrefabKit::Shape(disc, ShapeType::Disc, {1.65f, 0, 1.65f}, {0, 0.005f, 0}, glm::vec4(1, 1, 1, 0.92f));
    face.unlit = true;
    face.castShadows = false;
    GameObject& icon = RoomTypeIcon::Build(s, holder.transform(), type, 1.2f);
    // The name on a plate in the type's colour under the disc, white and larger: squeezed into the
    // disc under the picture it was some 7 px high on a phone.
    icon.transform().SetLocalPosition({0, 0.0f, -0.012f});
    GameObject& plate = PrefabKit::Child(s, holder.transform(), "Plate", {0, -1.18f, -0.004f});
    auto& plateShape = PrefabKit::Shape(plate, ShapeType::Box, {1.9f, 0.56f, 0.008f}, glm::vec3(0), rim);
    plateShape.unlit = true;
    plateShape.castShadows = false;
    GameObject& label = PrefabKit::Child(s, holder.transform(), "Label", {0, -1.18f, -0.012f});
    constexpr float kDensity = 200;
    label.transform().SetLocalScale(glm::vec3(1.0f / kDensity));
    label.AddComponent<Engine::RectTransform>().SetSizeDelta({1.9f * kDensity, 0.56f * kDensity});
    label.AddComponent<Engine::Canvas>().SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    auto& text = label.AddComponent<Engine::Text>();
    text.SetText(RoomTypeIcon::Label(type));
    text.SetFontSize(0.42f * kDensity);
    text.SetBold(true);
    text.SetColor({1, 1, 1, 1});
}

}  // namespace

RoomParts RoomPrefab::Build(Scene& s, Transform& parent, Transform& structureParent, const RoomLayout& plan, const ContentAssets& assets,
                            const GameValues& values) {
    RoomParts parts;
    const float sx = plan.mirrored ? -1.0f : 1.0f;
    GameObject& root = PrefabKit::Child(s, parent, plan.name, PrefabKit::At(plan.position), plan.rotation);
    Transform& t = root.transform();
    auto& room = root.AddComponent<Lodgecraft::RoomController>();
    room.type = plan.type;
    room.gameConfigs = assets.configs;
    parts.room = &room;
    auto& light = root.AddComponent<Lodgecraft::RoomLightController>();
    parts.light = &light;
    // A lid just under the top of the walls: seen from above it shades everything inside the room,
    // furniture and characters too, as a room with its lights off. (A Plane faces up; a Quad
    // would stand upright across the room.)
    GameObject& dark = PrefabKit::Child(s, t, "DarkSpace", {0, kWallHeight - 0.05f, 0});
    const float lid = 2 * kHalf - kWallThickness;
    PrefabKit::Shape(dark, ShapeType::Plane, {lid, 0, lid}, glm::vec3(0), PrefabKit::kDark).unlit = true;
    light.darkSpace = &dark;

    // What stops the body and the navigation mesh, there whether or not the room is unlocked.
    GameObject& structure = PrefabKit::Child(s, structureParent, plan.name + "Structure", PrefabKit::At(plan.position), plan.rotation);
    for (const WallPiece& w : Walls()) PrefabKit::SolidBlock(s, structure.transform(), "Wall" + std::string(w.name), w.center, w.size);
    PrefabKit::SolidBlock(s, structure.transform(), "BedBlock", kBedCenter, kBedSize);
    const glm::vec3 tableCenter{kTableCenter.x * sx, kTableCenter.y, kTableCenter.z};
    PrefabKit::SolidBlock(s, structure.transform(), "TableBlock", tableCenter, kTableSize);

    // What grows when the room is unlocked.
    GameObject& build = PrefabKit::Child(s, t, "Build");
    auto& animation = build.AddComponent<Lodgecraft::RoomAnimation>();
    parts.animation = &animation;
    GameObject& walls = PrefabKit::Child(s, build.transform(), "Walls");

    // Until then (and while the room's zone is closed) the solid parts are drawn as an outline, so
    // that whoever walks there sees what stops them; it gives way once the walls are shown.
    GameObject& outline = PrefabKit::Child(s, structure.transform(), "LockedOutline");
    for (const WallPiece& w : Walls()) {
        PrefabKit::Shape(outline, ShapeType::Box, {w.size.x, kKerbHeight, w.size.z}, {w.center.x, kKerbHeight / 2, w.center.z}, kKerb);
    }
    PrefabKit::Shape(outline, ShapeType::RoundedBox, kBedSize, kBedCenter, kSheet);
    PrefabKit::Shape(outline, ShapeType::RoundedBox, kTableSize, tableCenter, kSheet);
    // And a ghost of what it will be: its floor in the type's colour, its furniture see-through,
    // the type's sign in the middle.
    GameObject& ghost = PrefabKit::Child(s, outline.transform(), "Ghost");
    glm::vec4 ghostFloor = TypeColor(plan.type);
    ghostFloor.a = 0.55f;
    PrefabKit::Shape(ghost, ShapeType::Plane, {2 * kHalf - 0.3f, 0, 2 * kHalf - 0.3f}, {0, 0.012f, 0}, ghostFloor).castShadows = false;
    Furnish(s, ghost.transform(), plan.type, sx, 0.35f, nullptr, nullptr);
    for (auto* r : ghost.GetComponentsInChildren<Engine::ShapeRenderer>()) r->castShadows = false;
    auto& standIn = outline.AddComponent<Engine::VisibleWith>();
    standIn.target = &walls;
    standIn.whileTargetInactive = true;
    for (const WallPiece& w : Walls()) {
        GameObject& piece = PrefabKit::Child(s, walls.transform(), w.name, glm::vec3(w.center.x, 0, w.center.z));
        PrefabKit::Shape(piece, ShapeType::Box, w.size, {0, w.size.y / 2, 0}, PrefabKit::kWall);
    }
    GameObject& floor = PrefabKit::Child(s, build.transform(), "Floor", {0, 0.01f, 0});
    PrefabKit::Shape(floor, ShapeType::Box, {2 * kHalf, 0.02f, 2 * kHalf}, glm::vec3(0), TypeColor(plan.type));
    GameObject& bedObject = PrefabKit::Child(s, build.transform(), "Bed", {kBedCenter.x, 0, kBedCenter.z});
    PrefabKit::Shape(bedObject, ShapeType::RoundedBox, kBedSize, {0, kBedSize.y / 2, 0}, PrefabKit::kBed);
    // The bed's first child holds the adults while they lie in it.
    PrefabKit::Child(s, bedObject.transform(), "Sleepers");
    GameObject& pillow = PrefabKit::Child(s, bedObject.transform(), "Pillow", {0, kBedSize.y, kBedSize.z / 2 - 0.4f});
    PrefabKit::Shape(pillow, ShapeType::RoundedBox, {kBedSize.x - 0.3f, 0.16f, 0.5f}, glm::vec3(0), PrefabKit::kWall).cornerRadius = 0.07f;
    // A duvet over the foot of the bed with its sheet turned back, so that it reads as a made bed
    // (a plain blue block did not); whoever lies there is tucked in up to the chest.
    GameObject& duvet = PrefabKit::Child(s, bedObject.transform(), "Duvet", {0, kBedSize.y + 0.02f, -0.42f});
    PrefabKit::Shape(duvet, ShapeType::Box, {kBedSize.x + 0.04f, 0.06f, kBedSize.z - 0.8f}, glm::vec3(0), {0.55f, 0.72f, 0.96f, 1})
        .castShadows = false;
    PrefabKit::Shape(duvet, ShapeType::Box, {kBedSize.x + 0.05f, 0.07f, 0.22f}, {0, 0, (kBedSize.z - 0.8f) / 2 - 0.1f}, PrefabKit::kWall)
        .castShadows = false;
    auto& bed = bedObject.AddComponent<Engine::Animator>();
    bed.defaultPose = "Clean";
    GameObject& table = PrefabKit::Child(s, build.transform(), "Table", {tableCenter.x, 0, tableCenter.z});
    PrefabKit::Shape(table, ShapeType::RoundedBox, kTableSize, {0, kTableSize.y / 2, 0}, PrefabKit::kWood);
    // A little above the floor's top (0.02): level with it, the two fight over every pixel.
    GameObject& rug = PrefabKit::Child(s, build.transform(), "Rug", {0, 0.035f, -0.6f});
    PrefabKit::Shape(rug, ShapeType::Disc, {2.4f, 0.01f, 2.0f}, glm::vec3(0), glm::vec4(glm::vec3(TypeColor(plan.type)) * 0.85f, 1));
    animation.wallGroup = &walls;
    animation.floor = &floor;
    // The type's furniture grows out of the middle of the room with the rest.
    GameObject& furnishings = PrefabKit::Child(s, build.transform(), "Furnishings");
    std::vector<Engine::Ref<Engine::ShapeRenderer>> tiles;
    Engine::Ref<Transform> ball;
    Furnish(s, furnishings.transform(), plan.type, sx, 1.0f, &tiles, &ball);
    if (plan.type == RoomType::Party) {
        auto& lights = furnishings.AddComponent<PartyLights>();
        lights.tiles = tiles;
        lights.ball = ball;
    }
    animation.stuffs = {&bedObject, &table, &rug, &furnishings};
    GameObject& entry = PrefabKit::Child(s, build.transform(), "EntryPoint", {0, 0, -2.1f});
    PrefabKit::Shape(entry, ShapeType::Ring, {1.2f, 0.02f, 1.2f}, {0, 0.03f, 0}, {1, 1, 1, 0.8f}).unlit = true;
    PrefabKit::TriggerBox(entry, glm::vec3(1, 1, 1));
    animation.entryPoint = &entry;
    animation.wallAnimationConfig = assets.GetAnimation("roomWall");
    animation.floorAnimationConfig = assets.GetAnimation("roomFloor");
    animation.stuffAnimationConfig = assets.GetAnimation("roomStuff");
    animation.hideStuffAnimationConfig = assets.GetAnimation("roomHideStuff");

    // Before the door: the pile that the stays pay into and the spot that unlocks the room.
    parts.pile = &EconomyPrefabs::MoneyPile(s, t, plan.pileSaveName, {kPileX * sx, 0, kPileZ}, values.money);
    parts.unlockSlot = &EconomyPrefabs::UnlockSpot(s, t, plan.slotSaveName, {0, 0, kUnlockSpotZ}, assets);
    room.unlockableSlot = parts.unlockSlot;
    if (GameObject* container = parts.unlockSlot->container.Get()) {
        TypeSign(s, container->transform(), t.TransformPoint({0, 0.04f, -0.5f}), plan.type);
    }

    BuildStay(s, t, plan.mirrored, parts, bed, assets);
    BuildCleaning(s, t, sx, parts, bed, assets, values);

    // Inside the door: where the player hands a group over and where cleaning starts.
    GameObject& slotObject = PrefabKit::Child(s, t, "RoomSlot", {0, 0, kRoomSlotZ});
    PrefabKit::TriggerBox(slotObject, glm::vec3(2.2f, 2.0f, 1.8f));
    auto& roomSlot = slotObject.AddComponent<Lodgecraft::RoomTriggerSlot>();
    roomSlot.cleanRoomController = parts.cleaning;
    parts.roomSlot = &roomSlot;
    return parts;
}

}  // namespace Lodgecraft::Content
