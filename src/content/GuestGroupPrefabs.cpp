/*
 * Builds guest groups from plain data: each public method fills a GroupPlan and hands it to Group,
 * which returns a prefab whose callback creates the objects. The callback makes the leader and its
 * controller first, because the pick-up spot, the members and the wish bubble are all wired to
 * that controller. Clones of one template share the sound bank and a counter that picks their
 * look.
 */
#include "content/GuestGroupPrefabs.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "audio/ReferentialSoundClip.h"
#include "content/CharacterSounds.h"
#include "content/GroupTally.h"
#include "content/SoundBank.h"
#include "content/PrefabKit.h"
#include "content/WishBubble.h"
#include "hotel/CharacterLooks.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/SpeakerMusicFXController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {
namespace {

using Engine::GameObject;
using Engine::Scene;
using Lodgecraft::GuestType;

struct Member {
    GuestType role;
    glm::vec3 place;  // in the group's formation
};

// All that sets one kind of group apart. The order of members matters: the index names each guest
// and its place, feeds its look, and is its position in guestInfos.
struct GroupPlan {
    std::string name;
    GuestGroupType type;
    bool vip;
    std::vector<Member> members;
    glm::vec4 color;
};

// Points and a jewel on a VIP's crown, which the rig draws as a plain band.
void CrownPoints(Scene& s, Engine::CharacterRig& rig) {
    // A rig without a head simply gets no points.
    Engine::Transform* head = rig.head.Get();
    if (!head) return;
    GameObject& points = PrefabKit::Child(s, *head, "CrownPoints", {0, 0.78f, 0});
    const glm::vec4 gold{1.0f, 0.78f, 0.24f, 1};
    // Three points round the band, each a box stood on its corner.
    for (int i = 0; i < 3; ++i) {
        // The angles are 0, 120 and 240 degrees, so the points sit at about (0, 0.12), (0.10,
        // -0.06) and (-0.10, -0.06) in x and z. The same angle, turned back into degrees, is each
        // point's yaw.
        const float a = glm::radians(120.0f * static_cast<float>(i));
        GameObject& point = PrefabKit::Child(s, points.transform(), "Point", {0.12f * std::sin(a), 0, 0.12f * std::cos(a)});
        point.transform().SetLocalRotation(Engine::Math::Euler(0, glm::degrees(a), 45));
        PrefabKit::Shape(point, Engine::ShapeType::Box, glm::vec3(0.1f, 0.1f, 0.04f), glm::vec3(0), gold);
    }
    // The jewel hangs 0.09 below the points and sits at 0.155 in front, outside their circle of
    // radius 0.12.
    PrefabKit::Shape(points, Engine::ShapeType::Box, glm::vec3(0.07f, 0.07f, 0.03f), {0, -0.09f, 0.155f}, {0.91f, 0.31f, 0.36f, 1});
}

// Plan and sounds are captured by value because the callback runs after this call has returned.
// The counter is behind a shared pointer, so copies of the callback go on counting together; a
// second call to Group starts a new count at 0.
Engine::Prefab Group(GroupPlan plan, std::shared_ptr<const SoundBank> sounds) {
    // Every clone of a template gets the next look variant: same spawns, same looks.
    auto clones = std::make_shared<int>(0);
    return Engine::Prefab(plan.name, [plan, sounds, clones](Scene& s) -> GameObject& {
        const int variant = (*clones)++;
        GameObject& go = s.CreateGameObject(plan.name);
        // The leader is invisible and stays out of its guests' way.
        auto& agent = go.AddComponent<Engine::NavMeshAgent>();
        agent.SetSpeed(4.5f);
        agent.SetAcceleration(20);
        agent.SetAngularSpeed(360);
        agent.SetRadius(0.2f);
        agent.SetObstacleAvoidance(false);
        auto& group = go.AddComponent<Lodgecraft::GuestGroupController>();
        group.type = plan.type;
        group.isVip = plan.vip;
        group.target = &s.CreateGameObject("Target", &go.transform());
        go.AddComponent<GroupTally>();

        GameObject& pickUp = PrefabKit::Child(s, go.transform(), "PickUp", {GuestGroupPrefabs::kPickUpSide, 0, 0});
        pickUp.AddComponent<Lodgecraft::GuestTriggerSlot>().guestGroupController = &group;
        PrefabKit::TriggerBox(pickUp, glm::vec3(1.1f, 1.2f, 1.1f));
        // The ring is as wide as the trigger box, 1.1 each way, so what is drawn shows where the
        // trigger is. Change both together.
        PrefabKit::Shape(pickUp, Engine::ShapeType::Ring, {1.1f, 0.02f, 1.1f}, {0, 0.03f, 0},
                         plan.vip ? glm::vec4(1, 0.8f, 0.1f, 1) : glm::vec4(1, 1, 1, 1))
            .unlit = true;

        GameObject& holder = s.CreateGameObject("Guests", &go.transform());
        for (std::size_t i = 0; i < plan.members.size(); ++i) {
            const Member& m = plan.members[i];
            // The marker hangs from the leader and so keeps its place in the formation as the
            // leader moves, while the guest under the holder has an agent of its own. Both start
            // at the same spot.
            GameObject& place = PrefabKit::Child(s, go.transform(), "Place" + std::to_string(i), m.place);
            GameObject& member = PrefabKit::Child(s, holder.transform(), "Guest" + std::to_string(i), m.place);
            auto& memberAgent = member.AddComponent<Engine::NavMeshAgent>();
            // Faster than the leader's 4.5, so a guest who falls behind can catch up.
            memberAgent.SetSpeed(5.5f);
            memberAgent.SetAcceleration(24);
            memberAgent.SetAngularSpeed(540);
            memberAgent.SetRadius(0.25f);
            auto& animator = member.AddComponent<Engine::Animator>();
            const Engine::CharacterLook look = Lodgecraft::CharacterLooks::Guest(m.role, plan.color, plan.vip, static_cast<int>(i), variant);
            Engine::CharacterRig& rig = Engine::CharacterRig::Build(s, member.transform(), look);
            if (look.crown) CrownPoints(s, rig);
            // The speaker gets a music source and note particles in place of footsteps. Without a
            // sound bank the particles are still built, but no clip is assigned.
            if (m.role == GuestType::Speaker) {
                member.AddComponent<Engine::AudioSource>();
                auto& music = member.AddComponent<Lodgecraft::SpeakerMusicFXController>();
                GameObject& notes = PrefabKit::Child(s, member.transform(), "MusicFX", {0, 0.9f, 0});
                auto& fx = notes.AddComponent<Engine::ParticleSystem>();
                Engine::EffectPresets::PartyNotes(fx);
                // Set after the preset, so that this value stands whatever the preset chose.
                fx.playOnAwake = false;
                music.musicFX = &fx;
                if (sounds) music.musicSound = sounds->partyMusic->Clip();
            } else if (sounds) {
                CharacterSounds::AddFootsteps(s, member, animator, sounds->footStep);
            }
            auto& guest = member.AddComponent<Lodgecraft::GuestController>();
            guest.target = &s.CreateGameObject("Target", &member.transform());
            // Ties the role, the guest and its formation marker together for the group's
            // controller.
            group.guestInfos.push_back({m.role, &guest, &place});
        }
        // Comes after the loop, so the group it receives already lists all its guests.
        WishBubble::Build(s, go, group);
        return go;
    });
}

}  // namespace

// In every formation nobody stands nearer the invisible leader than its body and theirs
// (0.2 + 0.25): a guest that did would push the leader on for ever, its own place with it, and the
// group would wander off from its place in the queue.
Engine::Prefab GuestGroupPrefabs::Couple(std::shared_ptr<const SoundBank> sounds) {
    return Group({"CoupleGroup", GuestGroupType::Couple, false,
                  {{GuestType::Male1, {-0.5f, 0, 0}}, {GuestType::Female1, {0.5f, 0, 0}}},
                  {0.85f, 0.45f, 0.45f, 1}}, std::move(sounds));
}

Engine::Prefab GuestGroupPrefabs::Family(std::shared_ptr<const SoundBank> sounds) {
    // The front pair stands sqrt(0.4² + 0.3²) = 0.5 from the leader, just over the 0.45 minimum;
    // moving them in to x = ±0.3 would give about 0.42 and break the rule.
    return Group({"FamilyGroup", GuestGroupType::Family, false,
                  {{GuestType::Male1, {-0.4f, 0, 0.3f}},
                   {GuestType::Female1, {0.4f, 0, 0.3f}},
                   {GuestType::Kid1, {-0.4f, 0, -0.5f}},
                   {GuestType::Kid2, {0.4f, 0, -0.5f}}},
                  {0.45f, 0.7f, 0.45f, 1}}, std::move(sounds));
}

Engine::Prefab GuestGroupPrefabs::Party(std::shared_ptr<const SoundBank> sounds) {
    // The speaker stands 0.55 behind the back row's middle dancer, a little more than two guest
    // radii (0.25 + 0.25), and comes last, which leaves indices 0 to 5 to the dancers.
    return Group({"PartyGroup", GuestGroupType::Party, false,
                  {{GuestType::Male1, {-0.7f, 0, 0.5f}},
                   {GuestType::Female1, {0, 0, 0.5f}},
                   {GuestType::Male2, {0.7f, 0, 0.5f}},
                   {GuestType::Female2, {-0.7f, 0, -0.5f}},
                   {GuestType::Male3, {0, 0, -0.5f}},
                   {GuestType::Female3, {0.7f, 0, -0.5f}},
                   {GuestType::Speaker, {0, 0, -1.05f}}},
                  {0.55f, 0.45f, 0.85f, 1}}, std::move(sounds));
}

Engine::Prefab GuestGroupPrefabs::Vip(std::shared_ptr<const SoundBank> sounds) {
    // The type stays Couple, so code that looks only at the type treats this group as an ordinary
    // couple. The flag is what marks it: it turns the pick-up ring gold and is passed on to the
    // looks.
    return Group({"VipGroup", GuestGroupType::Couple, true,
                  {{GuestType::Male1, {-0.5f, 0, 0}}, {GuestType::Female1, {0.5f, 0, 0}}},
                  {0.95f, 0.8f, 0.2f, 1}}, std::move(sounds));
}

}  // namespace Lodgecraft::Content
