/*
 * Box tests and growth in centre and half-size form, with the corners derived on demand.
 */
#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// An axis-aligned box in world space, kept as centre and half size.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    // Touching counts as inside.
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Boxes meet when, on every axis, their centres are no further apart than their half sizes
    // added; touching counts.
    bool Intersects(const Bounds& o) const {
        const glm::vec3 d = glm::abs(o.center - center);
        const glm::vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // A default box is a point at the origin, which stays inside: adding (4, 0, 0) gives centre 2,
    // half size 2 on x.
    void Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
};

}  // namespace Engine
