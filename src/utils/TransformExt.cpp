/*
 * Rewrites transforms and their parent links in place. Copying goes through world position and
 * rotation, while scale is converted to local before it is set. The recursive copy and the
 * flattening both descend through the child lists, and flattening changes those lists as it goes.
 */
#include "utils/TransformExt.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/ParentConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Quillon::Utils {

void TransformExt::ResetTransform(Engine::Transform& transform) {
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    transform.SetLocalPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
    transform.SetLocalScale(glm::vec3(1));
}

void TransformExt::CopyTransfrom(Engine::Transform& transform, const Engine::Transform& other) {
    transform.SetPositionAndRotation(other.Position(), other.Rotation());
    const glm::vec3 worldScale = other.LossyScale();
    Engine::Transform* parent = transform.Parent();
    if (!parent) {
        transform.SetLocalScale(worldScale);
        return;
    }
    // Per axis against the parent's lossy scale: taking the vector through the parent's full
    // inverse transform would turn (and mirror) it under a rotated parent.
    const glm::vec3 parentScale = parent->LossyScale();
    glm::vec3 local;
    for (int axis = 0; axis < 3; ++axis) {
        // With a parent scale of 2 and a world scale of 6 the local scale is 3. An axis where the
        // parent is scaled to almost zero keeps the world value, which avoids dividing by zero.
        local[axis] = std::abs(parentScale[axis]) > 1e-12f ? worldScale[axis] / parentScale[axis] : worldScale[axis];
    }
    transform.SetLocalScale(local);
}

void TransformExt::CopyTransfromRecursive(Engine::Transform& transform, const Engine::Transform& other) {
    // With 3 children against 2, pairs 0 and 1 are copied and the third child is not visited.
    const int count = std::min(transform.ChildCount(), other.ChildCount());
    for (int i = 0; i < count; ++i) CopyTransfromRecursive(*transform.GetChild(i), *other.GetChild(i));
    CopyTransfrom(transform, other);
}

void TransformExt::Flattern(Engine::Transform& transform, bool addParentConstraint, Engine::Transform* container) {
    Engine::Transform* formerParent = transform.Parent();
    // A copy taken before any move, because each recursive call below reparents a child and so can
    // change this node's own list. The children are still under this node when their turn comes,
    // so each finds it as its former parent.
    const std::vector<Engine::Transform*> children = GetChildren(transform);
    transform.SetParent(container, true);
    if (addParentConstraint && formerParent && formerParent != container) {
        auto& constraint = transform.gameObject().AddComponent<Engine::ParentConstraint>();
        constraint.AddSource(Engine::ConstraintSource{formerParent, 1.0f});
        constraint.CaptureOffsets();  // keep following from where it stands, not jump onto the parent
        constraint.SetConstraintActive(true);
    }
    for (Engine::Transform* child : children) Flattern(*child, addParentConstraint, container);
}

void TransformExt::DestroyChildren(Engine::Transform& transform) {
    Engine::Scene& scene = transform.scene();
    for (int i = transform.ChildCount() - 1; i >= 0; --i) scene.Destroy(&transform.GetChild(i)->gameObject());
}

std::vector<Engine::Transform*> TransformExt::GetChildren(const Engine::Transform& transform) {
    return transform.Children();
}

}  // namespace Quillon::Utils
