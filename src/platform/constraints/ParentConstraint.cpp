/*
 * Blends the poses of weighted sources into one world pose for the object. Apply walks the source
 * list twice, first to total the weights and then to mix the poses. Both passes skip sources that
 * are gone or weigh zero or less, so the shares used add up to one.
 */
#include "platform/constraints/ParentConstraint.h"

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Engine {

int ParentConstraint::AddSource(Transform& source, float weight) {
    m_Sources.push_back(ConstraintSource{Ref<Transform>(&source), weight, glm::vec3(0), glm::quat(1, 0, 0, 0)});
    return SourceCount() - 1;
}

int ParentConstraint::AddSourceKeepingOffset(Transform& source, float weight) {
    const glm::quat inverse = glm::inverse(source.Rotation());
    ConstraintSource entry;
    entry.sourceTransform = Ref<Transform>(&source);
    entry.weight = weight;
    // Expressed in the source's unrotated axes; Apply multiplies by the source's rotation again,
    // so an unmoved sole source gives back the current pose.
    entry.translationOffset = inverse * (transform().Position() - source.Position());
    entry.rotationOffset = glm::normalize(inverse * transform().Rotation());
    m_Sources.push_back(entry);
    return SourceCount() - 1;
}

void ParentConstraint::SetSource(int index, const ConstraintSource& source) {
    if (index < 0 || index >= SourceCount()) return;
    m_Sources[static_cast<std::size_t>(index)] = source;
}

void ParentConstraint::RemoveSource(int index) {
    if (index < 0 || index >= SourceCount()) return;
    // Later sources move down by one, so indexes handed out for them earlier no longer match.
    m_Sources.erase(m_Sources.begin() + index);
}

void ParentConstraint::Apply() {
    float total = 0;
    for (const ConstraintSource& s : m_Sources) {
        if (s.sourceTransform && s.weight > 0) total += s.weight;
    }
    // With no usable source the object keeps its pose, and the division by total below never sees
    // zero.
    if (total <= 0) return;
    glm::vec3 position(0);
    glm::quat rotation(1, 0, 0, 0);
    float blended = 0;
    for (const ConstraintSource& s : m_Sources) {
        Transform* source = s.sourceTransform.Get();
        if (!source || s.weight <= 0) continue;
        const float share = s.weight / total;
        const glm::quat sourceRotation = source->Rotation();
        position += share * (source->Position() + sourceRotation * s.translationOffset);
        const glm::quat r = glm::normalize(sourceRotation * s.rotationOffset);
        // Running normalised blend: each source pulls the result by its share of the weight so far.
        blended += share;
        // Weights 1, 1, 2 give shares 0.25, 0.25, 0.5: the first rotation is taken whole, then the
        // factors are 0.25 / 0.5 = 0.5 and 0.5 / 1 = 0.5.
        rotation = blended == share ? r : Math::Lerp(rotation, r, share / blended);
    }
    transform().SetPositionAndRotation(position, rotation);
}

void ParentConstraint::LateUpdate() {
    if (constraintActive) Apply();
}

}  // namespace Engine
