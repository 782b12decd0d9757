#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// The game's one seeded generator (xoshiro128**): the same seed gives the same numbers everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) { SetSeed(seed); }
    void SetSeed(std::uint32_t seed);

    std::uint32_t NextUInt();
    // A float in [0, 1).
    float Value01();
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    // An integer in [min, max): the upper end excluded; returns min when max <= min.
    int Range(int min, int max);
    glm::quat Rotation();
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    std::uint32_t m_State[4];
};

}  // namespace Engine
