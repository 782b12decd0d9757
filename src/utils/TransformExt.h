#pragma once
#include <vector>

namespace Engine {
class Transform;
}

namespace Quillon::Utils {

// Operations on the scene hierarchy.
class TransformExt {
public:
    TransformExt() = delete;

    // Local position zero, no local rotation, local scale one.
    static void ResetTransform(Engine::Transform& transform);
    // World position and rotation of `other`; its world scale expressed in the parent's space.
    static void CopyTransfrom(Engine::Transform& transform, const Engine::Transform& other);
    // Children by position first (as many as both have), recursively; then the node itself.
    static void CopyTransfromRecursive(Engine::Transform& transform, const Engine::Transform& other);
    // Moves the node and every descendant directly under `container`, keeping world poses. With
    // addParentConstraint, each moved node that had a parent follows that former parent through a
    // ParentConstraint (weight 1, keeping its offset).
    static void Flattern(Engine::Transform& transform, bool addParentConstraint, Engine::Transform* container);
    // Destroys every direct child, last first, at the end of the frame.
    static void DestroyChildren(Engine::Transform& transform);
    // The direct children, in order, in a new list.
    static std::vector<Engine::Transform*> GetChildren(const Engine::Transform& transform);
};

}  // namespace Quillon::Utils
