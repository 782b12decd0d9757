/*
 * Builds the chain of points and lengthens it whenever the capability value announces a change.
 * Awake makes the first points and subscribes, and OnDestroy ends that subscription. Both creation
 * and later growth go through MakePoints, which adds only what is lacking.
 */
#include "characters/FollowingLineBase.h"

#include "framework/persistent/PPrefInt.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Lodgecraft {

void FollowingLineBase::Awake() {
    if (!capability) {
        Engine::Log::Error("The following line on '{}' has no capability value: set it to the leader's PPrefInt", gameObject().Name());
        return;
    }
    MakePoints();
    m_Subscribed = capability;
    // Through a checked reference: a change whose announcement began before this line was destroyed
    // still reaches this listener afterwards.
    m_CapabilityToken = m_Subscribed->ValueChanged.Subscribe(
        [self = Engine::Ref<FollowingLineBase>(this)](Quillon::PPrefInt::ValueChangedData) {
            if (FollowingLineBase* line = self.Get()) line->MakePoints();
        });
}

void FollowingLineBase::OnDestroy() {
    if (m_Subscribed) m_Subscribed->ValueChanged.Unsubscribe(m_CapabilityToken);
    m_Subscribed.reset();
    m_CapabilityToken = 0;
}

// A missing value counts as 0, so the line then has no points to make and reads as full.
int FollowingLineBase::Capability() const { return capability ? capability->Get() : 0; }

Engine::GameObject* FollowingLineBase::PointObject(std::size_t index) const {
    FollowingPointController* point = index < followingPoints.size() ? followingPoints[index].Get() : nullptr;
    return point ? &point->gameObject() : nullptr;
}

// Going from 1 point to a capability of 3 adds two; a lower value leaves the chain as it is,
// because the loop does not run.
void FollowingLineBase::MakePoints() {
    Engine::Transform& root = transform().Root();
    // A null parent stands for the scene root.
    Engine::Transform* parent = &root == &transform() ? nullptr : &root;
    while (static_cast<int>(followingPoints.size()) < Capability()) {
        Engine::GameObject& point = pointTemplate ? scene().Instantiate(pointTemplate) : scene().CreateGameObject("FollowingPoint");
        point.SetActive(true);
        point.transform().SetParent(parent, true);
        auto* controller = point.GetComponent<FollowingPointController>();
        if (!controller) controller = &point.AddComponent<FollowingPointController>();
        Engine::Transform* leader = &transform();
        // If the last point has been destroyed, the new one trails the owner instead.
        if (!followingPoints.empty() && followingPoints.back()) leader = &followingPoints.back()->transform();
        controller->Init(*leader, spacing, 0.1f);
        followingPoints.emplace_back(controller);
    }
}

}  // namespace Lodgecraft
