/*
 * Computes a character's pose from its input by plain formulas: a pelvis offset, a spine stretch
 * and Euler angles in degrees, which the rig adds to the rest placement of its parts. EvaluatePose
 * chooses the formula by pose kind, and nothing is kept between calls, so equal input gives an
 * equal pose. Movement comes from sines of the input's time and walk phase. The rig gets the kind
 * from PoseKindOf, its walk speed from WalkCycleSpeed, and crossfades with RigPose::Lerp over
 * PoseTransitionTime.
 */
#include "platform/anim/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace Engine {

namespace {

constexpr float kTau = 6.28318531f;
constexpr float kBeatHz = 2.0f;  // the party music runs at 120 beats a minute

// Eases in and out, flat at both ends: 0.25 gives 0.0625 × 2.5 = 0.156. The clamp lets callers
// pass times beyond the end of a move.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Lying on the back, head towards where the character faced (it turned round to lie down): the
// pelvis turned round and back by 90 degrees and lowered so that the back rests on the rig's
// origin plane; the legs, straight, point the way it came from.
RigPose Lying(float hipHeight, float time) {
    RigPose p;
    p.pelvisEuler = {-90, 180, 0};
    // The rig adds this to a rest height of hipHeight, so the pelvis ends 0.25 above the rig's
    // origin whatever the hip height.
    p.pelvisOffset.y = -(hipHeight - 0.25f);
    p.headEuler.x = -12;  // chin up a little, as on a pillow
    p.armEuler[0] = {0, 0, -6};
    p.armEuler[1] = {0, 0, 6};
    p.spineStretch = 1 + 0.015f * std::sin(kTau * 0.25f * time);
    return p;
}

RigPose Locomotion(const PoseInput& in) {
    RigPose p;
    // One movement value is split in two: its first unit fades the walk in, its second adds the
    // run. At 1.5, walk is 1 and run 0.5, so the legs swing 30 + 5 = 35 degrees; at 0 only the
    // breathing is left.
    const float walk = std::clamp(in.movement, 0.0f, 1.0f);
    const float run = std::clamp(in.movement - 1.0f, 0.0f, 1.0f);
    const float s = std::sin(in.walkPhase);
    const float legSwing = (30 + 10 * run) * walk;
    const float armSwing = (26 + 14 * run) * walk;
    p.legEuler[0].x = legSwing * s;
    p.legEuler[1].x = -legSwing * s;
    // The arm swings against the leg of its side.
    p.armEuler[0] = {-armSwing * s, 0, -7};
    p.armEuler[1] = {armSwing * s, 0, 7};
    // Highest when the legs pass each other.
    p.pelvisOffset.y = (0.035f + 0.03f * run) * walk * std::abs(std::cos(in.walkPhase));
    p.spineEuler = {5 * walk + 7 * run, 5 * walk * s, 0};
    const float breath = std::sin(kTau * 0.35f * in.time) * (1 - walk);
    p.spineStretch = 1 + 0.018f * breath;
    p.headEuler.x = 2.5f * breath - 4 * run;
    // Comes after the walk because it replaces the arm swing but keeps the legs, and takes 4
    // degrees off the forward lean already set.
    if (in.carry) {
        // Both hands under the stack in front; only a small sway of the walk is left.
        p.armEuler[0] = {-72 + 4 * walk * s, 0, 12};
        p.armEuler[1] = {-72 - 4 * walk * s, 0, -12};
        p.spineEuler.x -= 4;
    }
    return p;
}

RigPose SitThenLie(const PoseInput& in, float hipHeight) {
    // Turned round and sitting on the edge by 0.35 s, lying by 0.9 s.
    RigPose sit;
    sit.pelvisEuler.y = 180;
    sit.pelvisOffset.y = -(hipHeight - 0.45f);
    sit.legEuler[0] = {-85, 0, -4};
    sit.legEuler[1] = {-85, 0, 4};
    sit.armEuler[0] = {-20, 0, -10};
    sit.armEuler[1] = {-20, 0, 10};
    sit.spineEuler.x = 6;
    const RigPose standing;
    // Evaluated afresh on each call, so the sleeper's breathing goes on after the move has ended.
    const RigPose lying = Lying(hipHeight, in.time);
    // Both branches give exactly `sit` at 0.35 s, so there is no jump between them. At 0.625 s the
    // second is at 0.275 / 0.55 = 0.5, halfway down; past 0.9 s Smooth holds it at lying.
    if (in.poseTime < 0.35f) return RigPose::Lerp(standing, sit, Smooth(in.poseTime / 0.35f));
    return RigPose::Lerp(sit, lying, Smooth((in.poseTime - 0.35f) / 0.55f));
}

RigPose Bouncing(const PoseInput& in, float hipHeight) {
    RigPose p = Lying(hipHeight, in.time);
    const float b = std::sin(kTau * 2.5f * in.time);
    // Added to the lowered height from Lying; a plain assignment would lift the body back to
    // standing height. The absolute value makes two bounces of each sine cycle, 5 a second.
    p.pelvisOffset.y += 0.05f * std::abs(b);
    p.pelvisEuler.z = 5 * b;
    p.armEuler[0] = {-25 - 20 * b, 0, -20};
    p.armEuler[1] = {-25 + 20 * b, 0, 20};
    p.legEuler[0].x = -8 * std::abs(b);
    p.legEuler[1].x = -8 * std::abs(b);
    return p;
}

RigPose PlayingOnTheFloor(const PoseInput& in, float hipHeight) {
    RigPose p;
    const float t = in.time;
    p.pelvisOffset.y = -(hipHeight - 0.16f);
    p.legEuler[0] = {-88, 0, -16};
    p.legEuler[1] = {-88, 0, 16};
    // The arms take this with opposite signs, so one hand goes down as the other comes up, twice a
    // second.
    const float play = std::sin(kTau * 2.0f * t);
    p.armEuler[0] = {-50 - 22 * play, 0, 12};
    p.armEuler[1] = {-50 + 22 * play, 0, -12};
    p.spineEuler = {12, 6 * std::sin(kTau * 0.5f * t), 0};
    p.headEuler = {10 + 8 * std::sin(kTau * 1.0f * t), 0, 6 * std::sin(kTau * 0.5f * t)};
    return p;
}

RigPose Dancing(const PoseInput& in) {
    RigPose p;
    const float beat = kTau * kBeatHz * in.time;
    // `b` runs one cycle per beat and `half` one per two beats, so a sway driven by `half` goes to
    // one side on one beat and to the other on the next.
    const float b = std::sin(beat), half = std::sin(beat * 0.5f);
    // Spreads 0 to 1 over four styles by rounding: 0.4 gives 1.2 and so style 1, 0.5 gives 1.5 and
    // so style 2. Values outside the range are clamped to the first or last style.
    const int style = std::clamp(static_cast<int>(std::lround(in.dance * 3.0f)), 0, 3);
    switch (style) {
        case 0:  // hands in the air, waving
            p.armEuler[0] = {-160, 0, -20 - 15 * b};
            p.armEuler[1] = {-160, 0, 20 - 15 * b};
            p.pelvisOffset.y = 0.05f * std::abs(b);
            p.spineEuler.z = 6 * half;
            p.headEuler.z = 8 * half;
            break;
        case 1:  // hips swaying, arms pumping
            p.pelvisEuler.z = 9 * half;
            // The spine hangs on the pelvis, so the two rolls add up: 9 - 14 leaves the chest 5
            // degrees the other way from the hips.
            p.spineEuler.z = -14 * half;
            p.armEuler[0] = {-65 - 30 * b, 0, -10};
            p.armEuler[1] = {-65 + 30 * b, 0, 10};
            p.legEuler[0].z = -6 * half;
            p.legEuler[1].z = -6 * half;
            p.headEuler.x = 10 * std::abs(b);
            break;
        case 2: {  // jumping on the beat
            // Only the positive half of the sine lifts, so the dancer is in the air for half of
            // each beat and on the floor for the rest.
            const float up = std::max(0.0f, b);
            p.pelvisOffset.y = 0.16f * up;
            p.legEuler[0].x = -22 * up;
            p.legEuler[1].x = -22 * up;
            p.armEuler[0] = {-150 + 40 * up, 0, -30};
            p.armEuler[1] = {-150 + 40 * up, 0, 30};
            break;
        }
        default:  // twisting, arms out
            p.spineEuler.y = 32 * half;
            p.pelvisEuler.y = -12 * half;
            p.armEuler[0] = {-10 * b, 0, -75};
            p.armEuler[1] = {10 * b, 0, 75};
            p.pelvisOffset.y = -0.04f * std::abs(half);
            p.legEuler[0].z = -8;
            p.legEuler[1].z = 8;
            break;
    }
    return p;
}

RigPose Sweeping(const PoseInput& in) {
    RigPose p;
    const float s = std::sin(kTau * 1.6f * in.time);
    p.spineEuler = {16, 22 * s, 0};
    // The swing has the same sign on both arms, so the hands move to one side together, as if on
    // one broom handle.
    p.armEuler[0] = {-42, 0, 24 + 14 * s};
    p.armEuler[1] = {-48, 0, -18 + 14 * s};
    p.legEuler[0] = {-8, 0, -4};
    p.legEuler[1] = {10, 0, 4};
    p.headEuler.x = 14;
    return p;
}

RigPose Spraying(const PoseInput& in) {
    RigPose p;
    const float jitter = std::sin(kTau * 9.0f * in.time);
    const float sweep = std::sin(kTau * 0.8f * in.time);
    p.spineEuler = {4, 26 * sweep, 0};
    p.armEuler[0] = {-10, 0, -8};
    p.armEuler[1] = {-95 + 3 * jitter, 0, -6};
    // Adds to the turn of the spine the head sits on, so the head looks further into the sweep
    // than the chest does.
    p.headEuler = {6, 10 * sweep, 0};
    return p;
}

RigPose Folding(const PoseInput& in) {
    RigPose p;
    const float f = std::sin(kTau * 1.2f * in.time);
    p.spineEuler = {28, 0, 0};
    p.armEuler[0] = {-60 - 24 * f, 0, 16};
    p.armEuler[1] = {-60 - 24 * f, 0, -16};
    p.headEuler.x = 16;
    p.pelvisOffset.y = -0.03f;
    return p;
}

RigPose Speaker(const PoseInput& in) {
    RigPose p;
    if (in.kind != PoseKind::Dance) return p;
    // The absolute value of a 1 Hz sine peaks twice a second, once per beat. The sixth power
    // narrows the peaks: 0.8 becomes 0.26 and 0.5 only 0.016, so the cabinet rests between thumps.
    const float pulse = std::pow(std::abs(std::sin(kTau * kBeatHz * 0.5f * in.time)), 6.0f);  // a thump per beat
    p.spineStretch = 1 + 0.07f * pulse;
    p.pelvisOffset.y = 0.02f * pulse;
    p.headEuler.z = 3 * std::sin(kTau * 0.5f * in.time);
    return p;
}

}  // namespace

// The match is exact, including case. Any other name, the animator's default "Idle" among them,
// gives Locomotion, so a misspelt pose stands or walks.
PoseKind PoseKindOf(std::string_view pose) {
    if (pose == "SitOnBed") return PoseKind::SitOnBed;
    if (pose == "Seizure") return PoseKind::Seizure;
    if (pose == "PlayToy") return PoseKind::PlayToy;
    if (pose == "Dance") return PoseKind::Dance;
    if (pose == "Sweep") return PoseKind::Sweep;
    if (pose == "Spray") return PoseKind::Spray;
    if (pose == "Fold") return PoseKind::Fold;
    return PoseKind::Locomotion;
}

RigPose RigPose::Lerp(const RigPose& a, const RigPose& b, float t) {
    // Angles are mixed number by number, not along the shortest turn: yaw 0 to 180 passes through
    // 90, and going back retraces the same way.
    t = std::clamp(t, 0.0f, 1.0f);
    RigPose r;
    r.pelvisOffset = glm::mix(a.pelvisOffset, b.pelvisOffset, t);
    r.pelvisEuler = glm::mix(a.pelvisEuler, b.pelvisEuler, t);
    r.spineEuler = glm::mix(a.spineEuler, b.spineEuler, t);
    r.spineStretch = a.spineStretch + (b.spineStretch - a.spineStretch) * t;
    r.headEuler = glm::mix(a.headEuler, b.headEuler, t);
    for (int i = 0; i < 2; ++i) {
        r.armEuler[i] = glm::mix(a.armEuler[i], b.armEuler[i], t);
        r.legEuler[i] = glm::mix(a.legEuler[i], b.legEuler[i], t);
    }
    return r;
}

RigPose EvaluatePose(const PoseInput& in, float hipHeight, bool speaker) {
    if (speaker) return Speaker(in);
    switch (in.kind) {
        case PoseKind::SitOnBed: return SitThenLie(in, hipHeight);
        case PoseKind::Seizure: return Bouncing(in, hipHeight);
        case PoseKind::PlayToy: return PlayingOnTheFloor(in, hipHeight);
        case PoseKind::Dance: return Dancing(in);
        case PoseKind::Sweep: return Sweeping(in);
        case PoseKind::Spray: return Spraying(in);
        case PoseKind::Fold: return Folding(in);
        case PoseKind::Locomotion: break;
    }
    return Locomotion(in);
}

float PoseTransitionTime(PoseKind from, PoseKind to) {
    // The first matching rule wins, so leaving a lying pose for one that is not takes 0.9 s even
    // if the toy rule below would match too.
    if (from == to) return 0.15f;
    // Getting up from a bed or the floor takes a moment; into the bed the pose itself moves slowly.
    if (IsLying(from) && !IsLying(to)) return 0.9f;
    if (from == PoseKind::PlayToy || to == PoseKind::PlayToy) return 0.35f;
    return 0.2f;
}

float WalkCycleSpeed(float movement) {
    // Written as a negated comparison so that NaN also returns 0 and cannot reach the rig's walk
    // phase.
    if (!(movement > 0.01f)) return 0;
    // About 1.6 strides a second walking, 2.3 running.
    const float strides = 1.6f + 0.7f * std::clamp(movement - 1.0f, 0.0f, 1.0f);
    // The lower bound keeps a slow walk from stepping in slow motion: at 0.1 the legs still make
    // 1.6 × 0.35 = 0.56 strides a second, though their swing is small.
    return kTau * strides * std::clamp(movement, 0.35f, 1.0f);
}

}  // namespace Engine
