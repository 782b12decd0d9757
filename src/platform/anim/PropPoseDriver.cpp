/*
 * Moves a prop between named poses by following the animator's current pose name. Advance notices
 * a change of name, starts a blend from what is shown at that moment, and writes rest place plus
 * blended offsets to the target. The rest place is taken once, before the first write, and each
 * frame is built from it, so offsets never pile up.
 */
#include "platform/anim/PropPoseDriver.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Engine {

namespace {
constexpr float kTau = 6.28318531f;
}

std::vector<PropPoseDriver::PropPose> PropPoseDriver::BlanketPoses() {
    return {
        {"CloseBlanket", {0, 0, -0.55f}, {0, 0, 0}, {1, 1.6f, 0.45f}, 0, 0, 0},
        {"CoverBlanket", {0, 0.22f, 0.1f}, {0, 0, 0}, {1.04f, 1, 1.1f}, 0, 0, 0},
        {"MakeLove", {0, 0.22f, 0.1f}, {0, 0, 0}, {1.04f, 1, 1.1f}, 0.07f, 3, 2.5f},
        {"AfterUsing", {0, 0.2f, 0.05f}, {2, 0, -3}, {1.02f, 1.2f, 1.05f}, 0.01f, 1, 0.5f},
    };
}

std::vector<PropPoseDriver::PropPose> PropPoseDriver::MessPoses() {
    return {
        {"Mess", {0.08f, -0.02f, 0.05f}, {6, 25, 12}, {1.1f, 0.7f, 1.05f}, 0, 0, 0},
        {"Clean", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0},
    };
}

void PropPoseDriver::Start() {
    if (!animator) animator = GetComponentInParent<Animator>(true);
    if (!target) target = &transform();
}

// The first entry wins when a name is listed twice.
const PropPoseDriver::PropPose* PropPoseDriver::Find(const std::string& name) const {
    for (const PropPose& p : poses) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void PropPoseDriver::LateUpdate() { Advance(scene().GetTime().DeltaTime()); }

void PropPoseDriver::Advance(float deltaTime) {
    Transform* t = target.Get();
    if (!t) return;
    if (!m_RestTaken) {
        m_RestPosition = t->LocalPosition();
        m_RestRotation = t->LocalRotation();
        m_RestScale = t->LocalScale();
        m_RestTaken = true;
    }
    const float dt = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f;
    m_Time += dt;
    const Animator* a = animator.Get();
    const std::string pose = a ? a->CurrentPose() : std::string();
    if (pose != m_Pose) {
        // Starting from the shown values rather than the old goal keeps offset, angles and scale
        // from jumping when a pose changes in mid-blend.
        m_From = m_Shown;
        m_Pose = pose;
        m_Elapsed = 0;
    }
    const PropPose* found = Find(pose);
    // A default PropPose has zero offsets and unit scale, so an unlisted name blends back to rest.
    const PropPose goal = found ? *found : PropPose{};
    m_Elapsed += dt;
    // A blendTime of zero or less skips the division and reaches the goal at once.
    const float k = blendTime > 0 ? std::clamp(m_Elapsed / blendTime, 0.0f, 1.0f) : 1.0f;
    // Eases in and out: 0.075 s into a 0.3 s blend, k is 0.25 and s is about 0.156.
    const float s = k * k * (3 - 2 * k);
    m_Shown.offset = glm::mix(m_From.offset, goal.offset, s);
    m_Shown.euler = glm::mix(m_From.euler, goal.euler, s);
    m_Shown.scale = glm::mix(m_From.scale, goal.scale, s);
    m_Shown.bounce = goal.bounce * s;
    m_Shown.wobble = goal.wobble * s;
    const float wave = goal.frequency > 0 ? std::sin(kTau * goal.frequency * m_Time) : 0.0f;
    const glm::vec3 offset = m_Shown.offset + glm::vec3(0, m_Shown.bounce * std::abs(wave), 0);
    const glm::vec3 euler = m_Shown.euler + glm::vec3(0, 0, m_Shown.wobble * wave);
    t->SetLocalPositionAndRotation(m_RestPosition + offset, m_RestRotation * Math::Euler(euler));
    t->SetLocalScale(m_RestScale * m_Shown.scale);
}

}  // namespace Engine
