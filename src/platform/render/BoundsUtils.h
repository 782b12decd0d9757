#pragma once
#include <limits>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Bounds.h"

namespace Engine {

// The box around a set of points; a zero box at the origin when there are none.
template <class Points>
Bounds BoundsOfPoints(const Points& points) {
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        any = true;
    }
    return any ? Bounds::FromMinMax(lo, hi) : Bounds{};
}

// The box around a box carried through a matrix (around its eight corners).
inline Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
    const glm::vec3 lo = b.Min(), hi = b.Max();
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        corners[i] = glm::vec3(m * glm::vec4(c, 1.0f));
    }
    return BoundsOfPoints(corners);
}

}  // namespace Engine
