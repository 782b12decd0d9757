#pragma once
#include <string>

#include "platform/anim/CharacterLook.h"
#include "platform/anim/CharacterPose.h"
#include "platform/anim/PoseKind.h"
#include "platform/anim/RigPose.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Engine {

class Animator;
class Scene;

// The procedural pose layer of a character: every frame, after the game's updates, it reads the
// character's Animator (current pose, how long it has run, the movement blend, the "Carry" flag,
// "DanceBlendKey") and moves the rig's parts from their rest places: body bob and lean, arm and
// leg swing by the walk cycle, arms out in front while carrying, sitting and lying in bed, playing,
// dancing, sweeping, spraying and folding (see PoseKind). A change of pose crossfades from what was
// shown. Clocks run on scaled game time, so a paused game holds its poses.
// Without an animator the character stands at rest, breathing.
class CharacterRig final : public Component {
public:
    Ref<Animator> animator;  // editor-set; the nearest one on this object or above when empty
    float hipHeight = 0.55f;
    bool speaker = false;     // a loudspeaker: it only pulses while in "Dance"
    std::string carryParameter = "Carry";
    std::string danceParameter = "DanceBlendKey";
    // The moved parts (Build fills them); a missing part is skipped. Rest places are taken at Start.
    Ref<Transform> pelvis;
    Ref<Transform> spine;
    Ref<Transform> head;
    Ref<Transform> arms[2];  // left, right: pivots at the shoulders
    Ref<Transform> legs[2];  // pivots at the hips

    // Builds the shapes of a character under `character` (feet on its origin, facing its +Z) and
    // the rig that moves them, on a child named "Rig". Adds a contact shadow to `character` when
    // the look asks for one and it has none.
    static CharacterRig& Build(Scene& scene, Transform& character, const CharacterLook& look);

    void Start() override;
    // Poses the rig in frames that something draws (Scene::IsDrawn); in the others only the
    // clocks run (TrackClock), so that the first drawn frame shows the pose it would have.
    void LateUpdate() override;

    // One frame of posing, what a drawn frame's LateUpdate does with the frame's delta time.
    void Advance(float deltaTime);
    // The pose shown now, and the kind it is heading for.
    const RigPose& Pose() const { return m_Shown; }
    PoseKind Kind() const { return m_Kind; }
    // Multiplies the alpha of every shape of the rig (after-images of cleaners).
    void SetOpacity(float opacity);

private:
    struct Rest {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };
    void CaptureRest();
    // What Advance does apart from the pose itself: the clock, the walk phase, the pose kind and
    // the crossfade's start. Returns the frame's step (0 for a bad one).
    float TrackClock(float deltaTime, PoseInput& in);
    void Apply(const RigPose& pose);

    bool m_RestTaken = false;
    Rest m_PelvisRest, m_SpineRest, m_HeadRest, m_ArmRest[2], m_LegRest[2];
    RigPose m_Shown;
    RigPose m_From;
    PoseKind m_Kind = PoseKind::Locomotion;
    float m_BlendElapsed = 0;
    float m_BlendDuration = 0;
    float m_WalkPhase = 0;
    float m_Time = 0;
};

}  // namespace Engine
