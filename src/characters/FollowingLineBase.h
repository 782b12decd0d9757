#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "characters/FollowingPointController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon {
class PPrefInt;
}

namespace Lodgecraft {

// The points of a following line, and what others ask of it without knowing its groups (player
// control asks IsEmpty). The chain: the first point trails the line's owner, each further one the
// point before it. It holds as many points as `capability` says: made when the line is created and
// whenever the value grows, never removed. Points live under the topmost object of the owner's
// hierarchy (at the scene root when the owner is itself a root, so that they do not move with it).
class FollowingLineBase : public Engine::Component {
public:
    Engine::Prefab pointTemplate;              // editor-set; a bare marker when unset
    std::shared_ptr<Quillon::PPrefInt> capability;  // editor-set
    float spacing = 2;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    // The number of groups is at least the current value of capability.
    bool IsFull() const { return static_cast<int>(GroupCount()) >= Capability(); }
    bool IsEmpty() const { return GroupCount() == 0; }
    virtual std::size_t GroupCount() const = 0;
    int Capability() const;

    const std::vector<Engine::Ref<FollowingPointController>>& FollowingPoints() const { return followingPoints; }
    // The object of point `index`, or null when there is no such point (any more).
    Engine::GameObject* PointObject(std::size_t index) const;

private:
    void MakePoints();

    std::vector<Engine::Ref<FollowingPointController>> followingPoints;
    // The value subscribed to at creation, kept so that the subscription is removed from that very
    // value even when the field was let go of or pointed elsewhere since.
    std::shared_ptr<Quillon::PPrefInt> m_Subscribed;
    Engine::Event<>::Token m_CapabilityToken = 0;
};

}  // namespace Lodgecraft
