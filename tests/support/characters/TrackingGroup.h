#pragma once
// A walking character with what a following line asks of the groups it leads (a public
// trackingObject and trackingObjectState), for tests below the hotel. In its tracking state it
// follows its target and puts the target on its tracking object every frame, as a guest group does.
#include <string>
#include <vector>

#include "characters/MovableNPC.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"

namespace LcTest {

class TrackingGroup final : public Lodgecraft::MovableNPC {
public:
    Engine::Ref<Engine::GameObject> trackingObject;
    Quillon::StateMachine::ActionBehaviour trackingBehaviour;
    Quillon::StateMachine::State trackingObjectState{trackingBehaviour};
    std::vector<std::string> log;

protected:
    void DefineStates() override {
        trackingBehaviour.SetOnEnable([this] {
            log.push_back("tracking enable");
            FollowTarget();
        });
        trackingBehaviour.SetOnDisable([this] { log.push_back("tracking disable"); });
        trackingBehaviour.SetOnUpdate([this] {
            if (Engine::GameObject* t = Target(); t && trackingObject) t->transform().SetPosition(trackingObject->transform().Position());
        });
    }
};

inline TrackingGroup& MakeTrackingGroup(Engine::Scene& scene, const std::string& name, const glm::vec3& at) {
    auto build = scene.Build();
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<Engine::NavMeshAgent>();
    auto& group = go.AddComponent<TrackingGroup>();
    group.target = &scene.CreateGameObject("Marker", &go.transform());
    return group;
}

}  // namespace LcTest
