/*
 * Spawns staff from a template and gathers the way points of the patrol. Awake claims the shared
 * instance and flattens the holder's hierarchy into a list; Start then launches a routine that
 * calls SpawnStaff for the ranks already hired. OnDestroy gives the shared instance up again.
 */
#include "hotel/StaffManager.h"

#include "framework/persistent/PPrefBool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {

Engine::Ref<StaffManager> StaffManager::s_Instance;

namespace {

// Appends a child before its own descendants: a holder with children A and B, where A has a child
// A1, yields A, A1, B.
void CollectDescendants(const Engine::Transform& parent, std::vector<Engine::Ref<Engine::GameObject>>& out) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Engine::Transform* child = parent.GetChild(i);
        out.emplace_back(&child->gameObject());
        CollectDescendants(*child, out);
    }
}

}  // namespace

void StaffManager::Awake() {
    if (!s_Instance) s_Instance = this;
    patrolWayPoints.clear();
    if (wayPointHolder) CollectDescendants(wayPointHolder->transform(), patrolWayPoints);
    if (!staffTemplate) Engine::Log::Error("StaffManager '{}' has no staffTemplate; set the staff prefab", name());
}

void StaffManager::Start() {
    // After every creation step, so that the staff find their desk and rooms awake.
    StartRoutine(CR_SpawnHiredStaff());
}

void StaffManager::OnDestroy() {
    // A manager that found the slot taken must not clear it when destroyed, or the registered one
    // would be lost.
    if (s_Instance.Get() == this) s_Instance = nullptr;
}

Engine::Routine StaffManager::CR_SpawnHiredStaff() {
    const std::shared_ptr<Quillon::PPrefBool> ranks[] = {firstStaff, secondStaff, thirdStaff, fourthStaff};
    for (const auto& hired : ranks) {
        // Skipped ranks cost no wait: with only the first and third hired, the third appears one
        // second after the first.
        if (!hired || !hired->Get()) continue;
        SpawnStaff();
        co_await Engine::Seconds{1.0f};
    }
}

Engine::GameObject* StaffManager::SpawnStaff() {
    if (!staffTemplate) {
        Engine::Log::Error("StaffManager '{}' cannot create staff without a staffTemplate", name());
        return nullptr;
    }
    Engine::GameObject* made = nullptr;
    {
        // One build scope: the copy is placed and parented before its creation step runs.
        auto build = scene().Build();
        made = &scene().Instantiate(staffTemplate);
        if (spawnedPoint) {
            const glm::vec3 at = spawnedPoint->transform().Position();
            const glm::vec3 own = made->transform().Position();
            made->transform().SetPosition(glm::vec3(at.x, own.y, at.z));
        }
        made->transform().SetParent(&transform(), true);
        made->SetActive(true);
    }
    return made;
}

}  // namespace Lodgecraft
