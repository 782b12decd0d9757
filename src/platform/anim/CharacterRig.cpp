/*
 * Builds a character out of shapes under a "Rig" node and poses it each frame. Build creates the
 * nodes and hands the movable ones to the CharacterRig component; CaptureRest then stores their
 * unposed placement, which has to happen before the first Apply. In a drawn frame LateUpdate calls
 * Advance, which reads the animator through TrackClock, evaluates the target pose, crossfades from
 * the pose shown before and writes the result to the nodes. In an undrawn frame only the clocks
 * and the blend move on.
 */
#include "platform/anim/CharacterRig.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ShapeRenderer.h"

namespace Engine {

namespace {

constexpr float kKidScale = 0.7f;
constexpr float kKidHeadScale = 1.25f;

// Scales the colour channels and keeps alpha: 0.4 leaves 60 percent of each.
glm::vec4 Darker(glm::vec4 c, float by) { return glm::vec4(glm::vec3(c) * (1 - by), c.a); }

Transform& Node(Scene& scene, const char* name, Transform& parent, glm::vec3 at) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(at);
    return go.transform();
}

ShapeRenderer& Shape(Scene& scene, const char* name, Transform& parent, ShapeType type, glm::vec3 at, glm::vec3 size,
                     glm::vec4 color, float corner = 0.08f) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(at);
    auto& s = go.AddComponent<ShapeRenderer>();
    s.shape = type;
    s.size = size;
    s.color = color;
    s.cornerRadius = corner;
    return s;
}

void BuildSpeaker(Scene& scene, Transform& rig, CharacterRig& r, const CharacterLook& look) {
    Transform& pelvis = Node(scene, "Pelvis", rig, {0, 0, 0});
    Transform& spine = Node(scene, "Spine", pelvis, {0, 0, 0});
    const glm::vec4 cabinet = ColorFromHex(0x3B3656);
    // The centre at 0.65 is half the height of 1.3, so the cabinet stands on the spine's origin
    // and a spine stretch makes it grow upwards from its base.
    Shape(scene, "Cabinet", spine, ShapeType::RoundedBox, {0, 0.65f, 0}, {0.9f, 1.3f, 0.7f}, cabinet, 0.1f);
    Shape(scene, "Top", spine, ShapeType::RoundedBox, {0, 1.32f, 0}, {0.94f, 0.06f, 0.74f}, look.body, 0.03f);
    // The cones face the front: cylinders turned onto their side.
    Transform& cones = Node(scene, "Head", spine, {0, 0, 0.35f});
    const glm::quat facing = Math::Euler(90, 0, 0);
    // Inside the turned rim the local y axis points out of the cabinet, so the small y offsets set
    // the cone and the dust cap each a little further forward.
    auto cone = [&](const char* name, float y, float d) {
        Transform& rim = Node(scene, name, cones, {0, y, 0});
        rim.SetLocalRotation(facing);
        Shape(scene, "Rim", rim, ShapeType::Cylinder, {0, 0, 0}, {d, 0.06f, d}, look.body);
        Shape(scene, "Cone", rim, ShapeType::Cylinder, {0, 0.02f, 0}, {d * 0.7f, 0.06f, d * 0.7f}, Darker(cabinet, 0.4f));
        Shape(scene, "Dust", rim, ShapeType::Sphere, {0, 0.04f, 0}, glm::vec3(d * 0.22f), look.body);
    };
    cone("Woofer", 0.45f, 0.58f);
    cone("Tweeter", 1.0f, 0.3f);
    // Makes Advance ask for the loudspeaker's pose. The arms and legs are left unset, which
    // CaptureRest and Apply skip, and the cones take the head's place so that the head angles rock
    // them.
    r.speaker = true;
    r.pelvis = &pelvis;
    r.spine = &spine;
    r.head = &cones;
}

void BuildHumanoid(Scene& scene, Transform& rig, CharacterRig& r, const CharacterLook& look) {
    // Used here for the pelvis's rest height and again by EvaluatePose on each drawn frame. The
    // two must agree, or lying and sitting end at the wrong height.
    const float hip = r.hipHeight;
    Transform& pelvis = Node(scene, "Pelvis", rig, {0, hip, 0});
    const glm::vec4 shoe = Darker(look.legs, 0.35f);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.14f : 0.14f;
        // The node is the joint and the shapes hang below it, so turning the node swings the leg
        // from the hip. Legs belong to the pelvis and not the spine, so bending or stretching the
        // torso leaves them alone.
        Transform& leg = Node(scene, side == 0 ? "LegL" : "LegR", pelvis, {x, 0.02f, 0});
        Shape(scene, "Leg", leg, ShapeType::Capsule, {0, -0.28f, 0}, {0.23f, 0.6f, 0.25f}, look.legs);
        Shape(scene, "Shoe", leg, ShapeType::RoundedBox, {0, -0.52f, 0.05f}, {0.22f, 0.1f, 0.32f}, shoe, 0.05f);
        r.legs[side] = &leg;
    }
    Transform& spine = Node(scene, "Spine", pelvis, {0, 0, 0});
    Shape(scene, "Torso", spine, ShapeType::Capsule, {0, 0.36f, 0}, {0.66f, 0.86f, 0.52f}, look.body);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.4f : 0.4f;
        // Arms and head are children of the spine: they follow its bends and inherit its stretch.
        // Index 0 is the side at negative x, for arms and legs alike.
        Transform& arm = Node(scene, side == 0 ? "ArmL" : "ArmR", spine, {x, 0.66f, 0});
        Shape(scene, "Arm", arm, ShapeType::Capsule, {0, -0.25f, 0}, {0.19f, 0.58f, 0.19f}, look.body);
        Shape(scene, "Hand", arm, ShapeType::Sphere, {0, -0.53f, 0}, glm::vec3(0.18f), look.skin);
        r.arms[side] = &arm;
    }
    Transform& head = Node(scene, "Head", spine, {0, 0.8f, 0});
    // Multiplies with the whole rig's 0.7, so a kid's head is 0.7 × 1.25 = 0.875 of an adult's.
    // Apply never writes the head's scale, so this stays.
    if (look.build == CharacterBuild::Kid) head.SetLocalScale(glm::vec3(kKidHeadScale));
    Shape(scene, "Face", head, ShapeType::Sphere, {0, 0.28f, 0}, glm::vec3(0.62f), look.skin);
    // The eyes sit a little low on the face, so a character turned away shows none.
    const glm::vec4 eye = ColorFromHex(0x2E2A3A);
    Shape(scene, "Eye", head, ShapeType::Sphere, {-0.12f, 0.27f, 0.28f}, glm::vec3(0.09f), eye);
    Shape(scene, "Eye", head, ShapeType::Sphere, {0.12f, 0.27f, 0.28f}, glm::vec3(0.09f), eye);
    Shape(scene, "Hair", head, ShapeType::Sphere, {0, 0.41f, -0.05f}, {0.66f, 0.46f, 0.64f}, look.hair);
    if (look.hairBun) Shape(scene, "Bun", head, ShapeType::Sphere, {0, 0.42f, -0.32f}, glm::vec3(0.28f), look.hair);
    if (look.cap) {
        Shape(scene, "Cap", head, ShapeType::Sphere, {0, 0.47f, -0.02f}, {0.68f, 0.42f, 0.68f}, look.body);
        Shape(scene, "Visor", head, ShapeType::RoundedBox, {0, 0.5f, 0.3f}, {0.44f, 0.05f, 0.3f}, Darker(look.body, 0.15f), 0.025f);
    }
    if (look.crown) {
        auto& crown = Shape(scene, "Crown", head, ShapeType::Cylinder, {0, 0.68f, 0}, {0.3f, 0.16f, 0.3f}, ColorFromHex(0xFFC83D));
        crown.GetMaterial().SetFloat("_Emission", 0.25f);
    }
    r.pelvis = &pelvis;
    r.spine = &spine;
    r.head = &head;
}

}  // namespace

CharacterRig& CharacterRig::Build(Scene& scene, Transform& character, const CharacterLook& look) {
    auto scope = scene.Build();
    Transform& rig = Node(scene, "Rig", character, {0, 0, 0});
    // Added before the parts exist because the builders read hipHeight from it and store their
    // nodes in it.
    auto& r = rig.gameObject().AddComponent<CharacterRig>();
    if (look.build == CharacterBuild::Speaker) {
        BuildSpeaker(scene, rig, r, look);
    } else {
        // The scale goes on the rig node, so the character's own transform keeps its scale and
        // hipHeight stays in unscaled rig units.
        if (look.build == CharacterBuild::Kid) rig.SetLocalScale(glm::vec3(kKidScale));
        BuildHumanoid(scene, rig, r, look);
    }
    // A shadow already on the character is kept with its own radius. It sits on the character, not
    // the rig, so the kid's scale does not reach it and the radius is given smaller instead.
    if (look.shadow && !character.gameObject().GetComponent<BlobShadow>()) {
        auto& shadow = character.gameObject().AddComponent<BlobShadow>();
        shadow.radius = look.build == CharacterBuild::Kid ? 0.32f : (look.build == CharacterBuild::Speaker ? 0.55f : 0.45f);
    }
    return r;
}

void CharacterRig::Start() {
    // An animator assigned beforehand is kept. If none is found the rig still runs, standing and
    // breathing.
    if (!animator) animator = GetComponentInParent<Animator>(true);
    CaptureRest();
}

// Must read the parts before a pose has been applied: Apply builds on these values, so a posed
// part taken as rest would have its pose added twice. Unset parts keep their default Rest.
void CharacterRig::CaptureRest() {
    auto take = [](const Ref<Transform>& t, Rest& rest) {
        if (const Transform* p = t.Get()) rest = Rest{p->LocalPosition(), p->LocalRotation(), p->LocalScale()};
    };
    take(pelvis, m_PelvisRest);
    take(spine, m_SpineRest);
    take(head, m_HeadRest);
    for (int i = 0; i < 2; ++i) {
        take(arms[i], m_ArmRest[i]);
        take(legs[i], m_LegRest[i]);
    }
    m_RestTaken = true;
}

void CharacterRig::LateUpdate() {
    const float dt = scene().GetTime().DeltaTime();
    if (scene().IsDrawn()) {
        Advance(dt);
        return;
    }
    // Nothing draws this frame: the clocks go on, the parts stay where they are.
    PoseInput in;
    const float step = TrackClock(dt, in);
    // TrackClock may just have restarted the blend, so it is advanced here as Advance would do.
    // m_Shown stays at the last drawn pose, and a blend that runs out meanwhile shows the target
    // at once on the next drawn frame.
    if (m_BlendElapsed < m_BlendDuration) m_BlendElapsed += step;
}

float CharacterRig::TrackClock(float deltaTime, PoseInput& in) {
    // A negative, infinite or NaN step counts as 0; one NaN added to m_Time would stay there for
    // good. The cleaned step is returned so that the blend uses the same one.
    const float dt = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f;
    m_Time += dt;

    in.time = m_Time;
    const Animator* a = animator.Get();
    // With no animator, or a disabled one, the input keeps its defaults: Locomotion at movement 0.
    if (a && a->Enabled()) {
        in.kind = PoseKindOf(a->CurrentPose());
        in.poseTime = a->PoseTime();
        in.movement = std::isfinite(a->MovementBlend()) ? a->MovementBlend() : 0.0f;
        in.carry = a->GetBool(carryParameter);
        in.dance = a->GetFloat(danceParameter);
    }
    if (in.kind == PoseKind::Locomotion) {
        // Wrapped to one turn so that the phase keeps its precision over a long walk. Other poses
        // leave it alone, and walking resumes where it stopped.
        m_WalkPhase = std::fmod(m_WalkPhase + WalkCycleSpeed(in.movement) * dt, 6.28318531f);
    }
    in.walkPhase = m_WalkPhase;

    // Compares kinds, not pose names, so a change between two names that both mean Locomotion
    // starts no blend.
    if (in.kind != m_Kind) {
        // Starts from what was last shown, even halfway through another blend, so an interrupted
        // change does not jump.
        m_From = m_Shown;
        m_BlendElapsed = 0;
        m_BlendDuration = PoseTransitionTime(m_Kind, in.kind);
        m_Kind = in.kind;
    }
    return dt;
}

void CharacterRig::Advance(float deltaTime) {
    if (!m_RestTaken) CaptureRest();
    PoseInput in;
    const float dt = TrackClock(deltaTime, in);
    const RigPose target = EvaluatePose(in, hipHeight, speaker);
    // Also keeps a zero duration out of the division below. The target is evaluated anew each
    // frame, so it keeps moving while it fades in: 0.05 s into a 0.2 s blend, t is 0.25 and the
    // eased share 0.156.
    if (m_BlendElapsed < m_BlendDuration) {
        m_BlendElapsed += dt;
        const float t = std::clamp(m_BlendElapsed / m_BlendDuration, 0.0f, 1.0f);
        m_Shown = RigPose::Lerp(m_From, target, t * t * (3 - 2 * t));
    } else {
        m_Shown = target;
    }
    Apply(m_Shown);
}

// Each value is rest combined with pose, never the part's current transform, so nothing
// accumulates from frame to frame. Only the pelvis is moved; the other parts turn about their
// joints.
void CharacterRig::Apply(const RigPose& pose) {
    if (Transform* p = pelvis.Get()) {
        p->SetLocalPositionAndRotation(m_PelvisRest.position + pose.pelvisOffset, m_PelvisRest.rotation * Math::Euler(pose.pelvisEuler));
    }
    if (Transform* s = spine.Get()) {
        s->SetLocalRotation(m_SpineRest.rotation * Math::Euler(pose.spineEuler));
        s->SetLocalScale(m_SpineRest.scale * glm::vec3(1, pose.spineStretch, 1));
    }
    if (Transform* h = head.Get()) h->SetLocalRotation(m_HeadRest.rotation * Math::Euler(pose.headEuler));
    for (int i = 0; i < 2; ++i) {
        if (Transform* arm = arms[i].Get()) arm->SetLocalRotation(m_ArmRest[i].rotation * Math::Euler(pose.armEuler[i]));
        if (Transform* leg = legs[i].Get()) leg->SetLocalRotation(m_LegRest[i].rotation * Math::Euler(pose.legEuler[i]));
    }
}

void CharacterRig::SetOpacity(float opacity) {
    // The finite check comes first because clamp would let NaN through; such input counts as fully
    // opaque.
    const float alpha = std::clamp(std::isfinite(opacity) ? opacity : 1.0f, 0.0f, 1.0f);
    // Overwrites alpha instead of multiplying it, so any transparency in the look's colours is
    // lost. The shadow Build adds sits above the rig and is not reached.
    for (ShapeRenderer* s : gameObject().GetComponentsInChildren<ShapeRenderer>(true)) s->color.a = alpha;
}

}  // namespace Engine
