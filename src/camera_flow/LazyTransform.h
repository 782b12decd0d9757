#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

// Moves its object towards target positions, rotations and scales with a time constant instead of
// at once: each frame (LateUpdate) covers frame time ÷ delayTime of the remaining gap, with a small
// minimum step so that it arrives. A target is chased in world space (the world setters) or in
// the parent's space (the local setters). In Immediately mode the setters apply at once.
class LazyTransform : public Engine::Component {
public:
    enum class UpdateMode { Lazy = 0, Immediately = 1 };

    glm::vec3 lPosition{0};
    glm::quat lRotation{1, 0, 0, 0};
    glm::vec3 lScale{1};
    glm::vec3 wPosition{0};
    glm::quat wRotation{1, 0, 0, 0};
    glm::vec3 wScale{1};
    bool keepWPositionTarget = true;
    bool keepWRotationTarget = true;
    bool keepWScaleTarget = true;
    bool positionDirty = false;  // a chase is pending
    bool rotationDirty = false;
    bool scaleDirty = false;
    float delayTime = 0.5f;      // seconds: the chase's time constant (0 or less: at once)
    UpdateMode updateMode = UpdateMode::Lazy;

    // The stored targets.
    glm::vec3 LocalPosition() const { return lPosition; }
    glm::quat LocalRotation() const { return lRotation; }
    glm::vec3 LocalScale() const { return lScale; }
    glm::vec3 Position() const { return wPosition; }
    glm::quat Rotation() const { return wRotation; }
    glm::vec3 Scale() const { return wScale; }
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);
    void SetPosition(const glm::vec3& value);
    void SetRotation(const glm::quat& value);
    void SetScale(const glm::vec3& value);

    // Stops the position and rotation chases where the object is now; the scale chase goes on.
    void Stop();

    void LateUpdate() override;

    // The local scale that gives the object this world size along its own axes.
    glm::vec3 LocalScaleFor(const glm::vec3& worldScale) const;
};
