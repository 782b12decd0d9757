/*
 * Describes how to build one staff member. Template returns a prefab whose function creates the
 * object and adds its navigation agent, animator, body, guest line and controller, taking tuning
 * from the shared game values. Work happens per member built, not when the template is made.
 */
#include "content/StaffPrefab.h"

#include <memory>

#include "characters/FollowingLineController.h"
#include "content/CharacterSounds.h"
#include "content/SoundBank.h"
#include "content/GameValues.h"
#include "content/PrefabKit.h"
#include "content/ProgressCirclePrefab.h"
#include "hotel/CharacterLooks.h"
#include "hotel/GuestGroupController.h"
#include "hotel/StaffController.h"
#include "idle_arcade/CircleProgressUI.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {

Engine::Prefab StaffPrefab::Template(std::shared_ptr<const GameValues> values, std::shared_ptr<const SoundBank> sounds) {
    // Each member hired is drawn a little differently, in the order they are hired.
    auto hired = std::make_shared<int>(0);
    // Captured by value, so the shared pointers keep the values, sounds and counter alive as long
    // as the prefab does. Copies of the function share one counter; another call to Template
    // starts its own.
    return Engine::Prefab("Staff", [values, sounds, hired](Engine::Scene& s) -> Engine::GameObject& {
        Engine::GameObject& go = s.CreateGameObject("StaffMember");
        auto& agent = go.AddComponent<Engine::NavMeshAgent>();
        agent.SetSpeed(3.5f);
        agent.SetAcceleration(20);
        agent.SetAngularSpeed(360);
        agent.SetRadius(0.35f);
        auto& animator = go.AddComponent<Engine::Animator>();
        // Sounds may be null, which gives a silent member; the values are used without a test and
        // must be present.
        if (sounds) CharacterSounds::AddFootsteps(s, go, animator, sounds->footStep);
        // Counted up before use, so the first member gets look 1, the second look 2.
        Engine::CharacterRig::Build(s, go.transform(), Lodgecraft::CharacterLooks::Staff(++*hired));
        auto& line = go.AddComponent<FollowingLineController>();
        line.capability = values->staffCapability;
        line.spacing = 1.8f;
        auto& staff = go.AddComponent<StaffController>();
        // A child of the member, so it moves along until something places it elsewhere.
        staff.target = &s.CreateGameObject("Target", &go.transform());
        staff.leadingProgressDuration = values->leadingProgressDuration;
        staff.enteringRoomProgressDuration = values->enteringRoomProgressDuration;
        // Raised 0.06 above the member's origin.
        staff.circleProgressUI = &ProgressCirclePrefab::Build(s, go.transform(), {0, 0.06f, 0}, 0.75f);
        return go;
    });
}

}  // namespace Lodgecraft::Content
