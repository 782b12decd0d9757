/*
 * Splits movement into setting a target and chasing it. In lazy mode a setter stores the target,
 * notes whether it is held in world or parent space and raises a dirty flag; LateUpdate then moves
 * the transform a step per frame and lowers the flag on arrival. Position, rotation and scale are
 * chased independently, sharing delayTime. LateUpdate looks at the flags and not at updateMode, so
 * a chase already pending outlives a switch to Immediately mode.
 */
#include "camera_flow/LazyTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace {

constexpr glm::vec3 kForward{0, 0, 1};
constexpr glm::vec3 kUp{0, 1, 0};

// How far one frame of the chase goes: dt ÷ delayTime of the gap, at least `minimum`.
float Step(float gap, float dt, float delayTime, float minimum) {
    // More than the whole gap, so the move reaches its target in this frame, and the division
    // below is avoided.
    if (delayTime <= 0.0f) return gap + minimum;  // no time constant: at once
    // With dt 0.02 and delayTime 0.5, a gap of 2 gives a step of 0.08. Steps shrink with the gap,
    // so below a gap of 0.025 the 0.001 minimum takes over and the chase can end.
    return std::max(minimum, dt * gap / delayTime);
}

// A quaternion and its negation are the same rotation, hence the absolute value. For unit
// quaternions the threshold treats rotations within about 0.16 degrees as equal.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.999999f; }

}  // namespace

glm::vec3 LazyTransform::LocalScaleFor(const glm::vec3& worldScale) const {
    const Engine::Transform* parent = transform().Parent();
    if (!parent) return worldScale;
    const Engine::Transform& t = transform();
    const glm::vec3 axes[3] = {t.Right(), t.Up(), t.Forward()};
    glm::vec3 local;
    // Each world axis is stretched to the wanted size and measured in the parent's space: under a
    // parent scaled by 2, a world size of 3 becomes 1.5. Being a length, the result carries no
    // sign.
    for (int i = 0; i < 3; ++i) local[i] = glm::length(parent->InverseTransformVector(axes[i] * worldScale[i]));
    return local;
}

void LazyTransform::SetLocalPosition(const glm::vec3& value) {
    lPosition = value;
    if (updateMode == UpdateMode::Immediately) {
        transform().SetLocalPosition(value);
        return;
    }
    const Engine::Transform* parent = transform().Parent();
    wPosition = parent ? parent->TransformPoint(value) : value;
    // From here the chase follows lPosition, so the target moves along with the parent; wPosition
    // is only the world point at the time of this call.
    keepWPositionTarget = false;
    positionDirty = true;
}

void LazyTransform::SetPosition(const glm::vec3& value) {
    wPosition = value;
    if (updateMode == UpdateMode::Immediately) {
        transform().SetPosition(value);
        // Cancels an earlier lazy chase, which LateUpdate would otherwise continue, pulling the
        // object away from the position just set.
        positionDirty = false;
        keepWPositionTarget = false;
        return;
    }
    const Engine::Transform* parent = transform().Parent();
    lPosition = parent ? parent->InverseTransformPoint(value) : value;
    keepWPositionTarget = true;
    positionDirty = true;
}

void LazyTransform::SetLocalRotation(const glm::quat& value) {
    lRotation = value;
    if (updateMode == UpdateMode::Immediately) {
        transform().SetLocalRotation(value);
        return;
    }
    const Engine::Transform* parent = transform().Parent();
    // The rotation is carried into world space through its forward and up directions and rebuilt
    // from them; both are needed, as forward alone would lose the roll.
    wRotation = parent ? Engine::Math::LookRotation(parent->TransformDirection(value * kForward), parent->TransformDirection(value * kUp))
                       : value;
    keepWRotationTarget = false;
    rotationDirty = true;
}

void LazyTransform::SetRotation(const glm::quat& value) {
    wRotation = value;
    if (updateMode == UpdateMode::Immediately) {
        transform().SetRotation(value);
        rotationDirty = false;
        keepWRotationTarget = false;
        return;
    }
    const Engine::Transform* parent = transform().Parent();
    lRotation = parent ? Engine::Math::LookRotation(parent->InverseTransformDirection(value * kForward),
                                                    parent->InverseTransformDirection(value * kUp))
                       : value;
    keepWRotationTarget = true;
    rotationDirty = true;
}

void LazyTransform::SetLocalScale(const glm::vec3& value) {
    lScale = value;
    if (updateMode == UpdateMode::Immediately) {
        transform().SetLocalScale(value);
        return;
    }
    keepWScaleTarget = false;
    scaleDirty = true;
}

void LazyTransform::SetScale(const glm::vec3& value) {
    wScale = value;
    // Valid for the parent as it is now. In lazy mode LateUpdate works it out again from wScale in
    // each frame of the chase.
    lScale = LocalScaleFor(value);
    if (updateMode == UpdateMode::Immediately) {
        transform().SetLocalScale(lScale);
        return;
    }
    keepWScaleTarget = true;
    scaleDirty = true;
}

void LazyTransform::Stop() {
    const UpdateMode previous = updateMode;
    // In this mode the world setters below clear the position and rotation dirty flags, so setting
    // the current pose ends both chases without moving the object. The caller's mode is put back
    // afterwards.
    updateMode = UpdateMode::Immediately;
    Engine::Transform& t = transform();
    SetPosition(t.Position());
    SetRotation(t.Rotation());
    SetLocalScale(t.LocalScale());
    updateMode = previous;
}

void LazyTransform::LateUpdate() {
    const float dt = scene().GetTime().DeltaTime();
    Engine::Transform& t = transform();

    if (positionDirty) {
        // Current value and target have to be read in the same space, and the result written back
        // in it.
        const glm::vec3 current = keepWPositionTarget ? t.Position() : t.LocalPosition();
        const glm::vec3 target = keepWPositionTarget ? wPosition : lPosition;
        const float gap = glm::distance(current, target);
        const glm::vec3 next = Engine::Math::MoveTowards(current, target, Step(gap, dt, delayTime, 0.001f));
        if (keepWPositionTarget) t.SetPosition(next);
        else t.SetLocalPosition(next);
        const glm::vec3 left = next - target;
        // Squared distance, so arrival means within 0.00001 units. After that a world target is no
        // longer held: if the parent moves, the object goes with it until a setter starts a new
        // chase.
        if (glm::dot(left, left) < 1e-10f) positionDirty = false;
    }

    if (rotationDirty) {
        const glm::quat current = keepWRotationTarget ? t.Rotation() : t.LocalRotation();
        const glm::quat target = keepWRotationTarget ? wRotation : lRotation;
        const float angle = SameRotation(current, target) ? 0.0f : Engine::Math::Angle(current, target);
        const glm::quat next = Engine::Math::RotateTowards(current, target, Step(angle, dt, delayTime, 0.01f));
        if (keepWRotationTarget) t.SetRotation(next);
        else t.SetLocalRotation(next);
        if (SameRotation(next, target)) rotationDirty = false;
    }

    if (scaleDirty) {
        const glm::vec3 current = t.LocalScale();
        const glm::vec3 target = keepWScaleTarget ? LocalScaleFor(wScale) : lScale;  // followed as the parent changes
        const float gap = glm::distance(current, target);
        const glm::vec3 next = Engine::Math::MoveTowards(current, target, Step(gap, dt, delayTime, 0.001f));
        t.SetLocalScale(next);
        const glm::vec3 left = next - target;
        if (glm::dot(left, left) < 1e-10f) scaleDirty = false;
    }
}
