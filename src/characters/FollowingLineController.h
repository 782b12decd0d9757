#pragma once
#include <memory>
#include <vector>

#include "characters/IGuestGroupList.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon {
class PPrefInt;
}

namespace Lodgecraft {

class FollowingPointController;
class GuestGroupController;

// The line of guest groups behind a leader: group i walks after point i. Holds as many points as
// the leader's capability and takes no more groups than that.
class FollowingLineController : public Engine::Component, public IGuestGroupList {
public:
    Engine::Prefab pointTemplate;  // editor-set
    std::vector<Engine::Ref<FollowingPointController>> followingPoints;
    std::vector<Engine::Ref<GuestGroupController>> guestGroups;
    std::shared_ptr<Quillon::PPrefInt> capability;  // editor-set, shared
    float spacing = 2.0f;

    void Awake() override;
    void OnDestroy() override;

    // The line must not be full: callers test IsFull first.
    void AddGuest(GuestGroupController& guest) override;
    void RemoveGuest(GuestGroupController& guest) override;
    bool IsFull() const;
    bool IsEmpty() const;
    GuestGroupController* GetFirstGuestGroup() const;

private:
    void MakePoints();
    int Capability() const;

    Engine::Event<>::Token m_CapabilityToken = 0;
};

}  // namespace Lodgecraft
