/*
 * Blends the world poses of several weighted sources into one pose and writes it to the owning
 * object. Each source carries an offset in its own space, set by hand or taken from the present
 * pose by CaptureOffsets; Apply turns the offsets back into world poses on each LateUpdate.
 * Sources are addressed by list position, and an index out of range changes nothing or reads back
 * a default.
 */
#include "platform/anim/ParentConstraint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace Engine {

void ParentConstraint::SetWeight(float weight) { m_Weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f; }

int ParentConstraint::AddSource(const ConstraintSource& source) {
    m_Sources.push_back(Entry{source});
    return static_cast<int>(m_Sources.size()) - 1;
}

// Sources after the removed one move down by one, so indices AddSource gave out for them no longer
// match.
void ParentConstraint::RemoveSource(int index) {
    if (!Valid(index)) return;
    m_Sources.erase(m_Sources.begin() + index);
}

ConstraintSource ParentConstraint::GetSource(int index) const { return Valid(index) ? m_Sources[index].source : ConstraintSource{}; }

void ParentConstraint::SetSource(int index, const ConstraintSource& source) {
    if (Valid(index)) m_Sources[index].source = source;
}

glm::vec3 ParentConstraint::GetTranslationOffset(int index) const { return Valid(index) ? m_Sources[index].translationOffset : glm::vec3(0); }

void ParentConstraint::SetTranslationOffset(int index, const glm::vec3& offset) {
    if (Valid(index)) m_Sources[index].translationOffset = offset;
}

glm::quat ParentConstraint::GetRotationOffset(int index) const {
    return Valid(index) ? m_Sources[index].rotationOffset : glm::quat(1, 0, 0, 0);
}

void ParentConstraint::SetRotationOffset(int index, const glm::quat& offset) {
    if (Valid(index)) m_Sources[index].rotationOffset = glm::normalize(offset);
}

void ParentConstraint::CaptureOffsets() {
    const glm::vec3 position = transform().Position();
    const glm::quat rotation = transform().Rotation();
    for (auto& e : m_Sources) {
        Transform* s = e.source.sourceTransform.Get();
        if (!s) continue;
        e.translationOffset = s->InverseTransformPoint(position);
        // The inverse of the product in Apply: source rotation times this offset gives back the
        // object's rotation.
        e.rotationOffset = glm::normalize(glm::inverse(s->Rotation()) * rotation);
    }
}

void ParentConstraint::LateUpdate() { Apply(); }

void ParentConstraint::Apply() {
    if (!m_Active || m_Weight <= 0) return;
    glm::vec3 position(0);
    glm::quat rotation(1, 0, 0, 0);
    float total = 0;
    for (const auto& e : m_Sources) {
        const Transform* s = e.source.sourceTransform.Get();
        const float w = e.source.weight;
        // Written as !(w > 0) so that a not-a-number weight is skipped too.
        if (!s || !(w > 0)) continue;
        const glm::vec3 p = s->TransformPoint(e.translationOffset);
        const glm::quat r = glm::normalize(s->Rotation() * e.rotationOffset);
        // Added before the slerp, so the new source gets its share of the weight so far: with
        // weights 1 and 3 the second turns the result by 3/4, matching (p1 + 3 * p2) / 4 for the
        // position.
        total += w;
        position += p * w;
        // A running weighted blend of rotations: exact for one source, even for equal weights.
        rotation = total == w ? r : Math::Slerp(rotation, r, w / total);
    }
    if (total <= 0) return;
    position /= total;
    if (m_Weight < 1) {
        position = Math::Lerp(transform().Position(), position, m_Weight);
        rotation = Math::Slerp(transform().Rotation(), rotation, m_Weight);
    }
    transform().SetPositionAndRotation(position, rotation);
}

}  // namespace Engine
