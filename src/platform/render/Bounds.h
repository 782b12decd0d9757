#pragma once
#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// An axis-aligned box. A default one is empty and grows with the first point it encapsulates.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};

    static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
        return Bounds{center - size * 0.5f, center + size * 0.5f};
    }

    bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Center() const { return Empty() ? glm::vec3(0) : (min + max) * 0.5f; }
    glm::vec3 Size() const { return Empty() ? glm::vec3(0) : max - min; }
    glm::vec3 Extents() const { return Size() * 0.5f; }

    void Encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& other) {
        if (other.Empty()) return;
        Encapsulate(other.min);
        Encapsulate(other.max);
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    // The box around this box carried through a transform (its eight corners).
    Bounds Transformed(const glm::mat4& m) const {
        Bounds out;
        if (Empty()) return out;
        for (int i = 0; i < 8; ++i) {
            glm::vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
            out.Encapsulate(glm::vec3(m * glm::vec4(c, 1.0f)));
        }
        return out;
    }
};

}  // namespace Engine
