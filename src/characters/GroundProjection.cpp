#include "characters/GroundProjection.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace Quillon {

bool GroundProjection::Hit(Engine::Scene& scene, const glm::vec3& point, float lift, glm::vec3& hitPoint) {
    // Looked up, not added: a scene without physics has no ground to project onto.
    Engine::PhysicsWorld* physics = scene.GetSystem<Engine::PhysicsWorld>();
    if (!physics) return false;
    const auto hit = physics->Raycast(point + glm::vec3(0, lift, 0), glm::vec3(0, -1, 0));
    if (!hit) return false;
    hitPoint = hit->point;
    return true;
}

glm::vec3 GroundProjection::Project(Engine::Scene& scene, const glm::vec3& point, float lift) {
    glm::vec3 hit;
    return Hit(scene, point, lift, hit) ? hit : point;
}

}  // namespace Quillon
