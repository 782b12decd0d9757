#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/anim/ConstraintSource.h"
#include "platform/core/Component.h"

namespace Engine {

// Moves its object as if it were a child of its sources, without being one: in LateUpdate (after
// physics and every Update) its world pose becomes each source's pose with that source's offsets
// applied, blended by the sources' weights and then by the constraint's own weight against where
// the object stood. Offsets are in the source's space. Sources that are gone or weigh 0 count for
// nothing; with none left the object stays where it is.
class ParentConstraint final : public Component {
public:
    void LateUpdate() override;

    // Inactive: the object is left alone.
    bool ConstraintActive() const { return m_Active; }
    void SetConstraintActive(bool active) { m_Active = active; }
    // 0..1: how far the result replaces the object's own pose.
    float Weight() const { return m_Weight; }
    void SetWeight(float weight);

    // Returns the new source's index; its offsets start at zero (the object sits on the source).
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);
    int SourceCount() const { return static_cast<int>(m_Sources.size()); }
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, const ConstraintSource& source);

    glm::vec3 GetTranslationOffset(int index) const;
    void SetTranslationOffset(int index, const glm::vec3& offset);
    glm::quat GetRotationOffset(int index) const;
    void SetRotationOffset(int index, const glm::quat& offset);
    // Sets every source's offsets so that the object keeps its present pose.
    void CaptureOffsets();

    // Applies the constraint now (what LateUpdate does).
    void Apply();

private:
    struct Entry {
        ConstraintSource source;
        glm::vec3 translationOffset{0};
        glm::quat rotationOffset{1, 0, 0, 0};
    };
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_Sources.size()); }

    std::vector<Entry> m_Sources;
    bool m_Active = true;
    float m_Weight = 1;
};

}  // namespace Engine
