#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class GameObject;
}
namespace Quillon {
class PPrefBool;
}

namespace Lodgecraft {

// Holds the patrol circuit that every staff member walks and creates staff: at start the ranks
// hired in earlier games, one per second; and one at the moment of hiring.
class StaffManager : public Engine::Component {
public:
    // The first manager created; null once it is destroyed (so a later scene's manager takes over).
    static StaffManager* Instance() { return s_Instance.Get(); }

    // Editor-set.
    Engine::Prefab staffTemplate;                  // one staff member
    Engine::Ref<Engine::GameObject> spawnedPoint;  // where staff appear (its x and z)
    Engine::Ref<Engine::GameObject> wayPointHolder;  // its descendants mark the patrol circuit
    // Whether the staff member of each rank is hired; the same values as the hire items.
    std::shared_ptr<Quillon::PPrefBool> firstStaff;
    std::shared_ptr<Quillon::PPrefBool> secondStaff;
    std::shared_ptr<Quillon::PPrefBool> thirdStaff;
    std::shared_ptr<Quillon::PPrefBool> fourthStaff;

    // Every descendant of wayPointHolder (the holder itself excluded), depth first; made at creation.
    std::vector<Engine::Ref<Engine::GameObject>> patrolWayPoints;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Creates one staff member at the spawn point's x and z (keeping the template's own height), as
    // a child of the manager; returns it, or null when there is no template.
    Engine::GameObject* SpawnStaff();

private:
    Engine::Routine CR_SpawnHiredStaff();

    static Engine::Ref<StaffManager> s_Instance;
};

}  // namespace Lodgecraft
