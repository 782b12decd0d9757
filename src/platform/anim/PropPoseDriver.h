#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Engine {

class Animator;

// The pose layer of an animated prop (a bed's blanket, a messy pillow): each named animator pose
// puts `target` at an offset from its rest place, rotation and scale, reached over blendTime, with
// an optional bounce and wobble while the pose lasts. A pose not in the table returns to rest.
class PropPoseDriver final : public Component {
public:
    struct PropPose {
        std::string name;
        glm::vec3 offset{0};  // from the rest place, in the parent's space
        glm::vec3 euler{0};   // degrees, after the rest rotation
        glm::vec3 scale{1};   // times the rest scale
        float bounce = 0;     // metres up and down
        float wobble = 0;     // degrees of roll to each side
        float frequency = 0;  // bounces a second
    };

    Ref<Animator> animator;  // editor-set; the nearest one on this object or above when empty
    Ref<Transform> target;   // editor-set; this object when empty
    std::vector<PropPose> poses;
    float blendTime = 0.3f;

    // A blanket: "CloseBlanket" folded down to the foot of the bed, "CoverBlanket" pulled up over
    // the sleepers, "MakeLove" covering and bouncing, "AfterUsing" covering, rumpled.
    static std::vector<PropPose> BlanketPoses();
    // A tidy object that "Mess" tips and squashes and "Clean" puts back.
    static std::vector<PropPose> MessPoses();

    void Start() override;
    void LateUpdate() override;
    // One frame, what LateUpdate does with the frame's delta time.
    void Advance(float deltaTime);

private:
    const PropPose* Find(const std::string& name) const;

    bool m_RestTaken = false;
    glm::vec3 m_RestPosition{0};
    glm::quat m_RestRotation{1, 0, 0, 0};
    glm::vec3 m_RestScale{1};
    PropPose m_Shown;
    PropPose m_From;
    std::string m_Pose;
    float m_Elapsed = 0;
    float m_Time = 0;
};

}  // namespace Engine
