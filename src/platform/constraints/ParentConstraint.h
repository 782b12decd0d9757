#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

class Transform;

// Makes its object follow one or more source transforms as if it were their child, without being
// re-parented. Each source carries an offset pose (the object's pose in the source's space, scale
// ignored); the world pose is the weighted blend of source × offset. Applied in LateUpdate while
// the constraint is active and enabled. Sources that are destroyed drop out of the blend.
class ParentConstraint final : public Component {
public:
    struct ConstraintSource {
        Ref<Transform> sourceTransform;
        float weight = 1;
        glm::vec3 translationOffset{0};
        glm::quat rotationOffset{1, 0, 0, 0};
    };

    // Applies the constraint; off, the object stays where it was left.
    bool constraintActive = false;

    // Adds a source with a zero offset (the object sits on the source); returns its index.
    int AddSource(Transform& source, float weight = 1);
    // Adds a source whose offset keeps the object's current pose relative to it.
    int AddSourceKeepingOffset(Transform& source, float weight = 1);
    int SourceCount() const { return static_cast<int>(m_Sources.size()); }
    const ConstraintSource& GetSource(int index) const { return m_Sources.at(static_cast<std::size_t>(index)); }
    void SetSource(int index, const ConstraintSource& source);
    void RemoveSource(int index);

    // Moves the object to the blended pose now (LateUpdate does the same each frame).
    void Apply();

    void LateUpdate() override;

private:
    std::vector<ConstraintSource> m_Sources;
};

}  // namespace Engine
