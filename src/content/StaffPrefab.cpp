#include "content/StaffPrefab.h"

#include "characters/FollowingLineController.h"
#include "content/GameValues.h"
#include "content/PrefabKit.h"
#include "hotel/GuestGroupController.h"
#include "hotel/StaffController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {

Engine::Prefab StaffPrefab::Template(std::shared_ptr<const GameValues> values) {
    return Engine::Prefab("Staff", [values](Engine::Scene& s) -> Engine::GameObject& {
        Engine::GameObject& go = s.CreateGameObject("StaffMember");
        auto& agent = go.AddComponent<Engine::NavMeshAgent>();
        agent.SetSpeed(3.5f);
        agent.SetAcceleration(20);
        agent.SetAngularSpeed(360);
        agent.SetRadius(0.35f);
        go.AddComponent<Engine::Animator>();
        PrefabKit::Shape(go, Engine::ShapeType::Capsule, {0.65f, 1.75f, 0.65f}, {0, 0.875f, 0}, {0.35f, 0.65f, 0.55f, 1});
        auto& line = go.AddComponent<FollowingLineController>();
        line.capability = values->staffCapability;
        line.spacing = 1.8f;
        auto& staff = go.AddComponent<StaffController>();
        staff.target = &s.CreateGameObject("Target", &go.transform());
        staff.leadingProgressDuration = values->leadingProgressDuration;
        staff.enteringRoomProgressDuration = values->enteringRoomProgressDuration;
        return go;
    });
}

}  // namespace Lodgecraft::Content
