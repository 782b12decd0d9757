/*
 * Expands a 32-bit seed into four words of state and derives floats, integers, points and
 * rotations from NextUInt, which advances that state. Results depend on the order of calls: one
 * extra draw shifts all that follow.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace Engine {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances x through the reference, so successive calls from SetSeed fill the state with different
// words.
std::uint32_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

}  // namespace

void Random::SetSeed(std::uint32_t seed) {
    std::uint64_t x = seed;
    for (auto& s : m_State) s = SplitMix(x);
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = Rotl(m_State[1] * 5, 7) * 9;
    const std::uint32_t t = m_State[1] << 9;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 11);
    return result;
}

// A float holds 24 bits exactly, so the largest result is 16777215 / 16777216, just below 1.
float Random::Value01() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
    // 24 bits spread over [0, 1] inclusive so that both ends can come out.
    const float t = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
    return std::lerp(min, max, t);  // exact at both ends; never leaves the range
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales by multiplying and shifting: for Range(0, 10) a draw of 2^31 gives (2^31 * 10) >> 32
    // = 5. The 64-bit span holds even the full int range.
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32));
}

glm::vec3 Random::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    // Rounding could push 1 - z * z slightly below zero, and the root would be NaN.
    const float r = std::sqrt(std::fmax(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::InsideUnitSphere() {
    // Volume grows with the cube of the radius; without the cube root the points would crowd the
    // centre.
    return OnUnitSphere() * std::cbrt(Value01());
}

glm::quat Random::Rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = Value01(), u2 = Value01() * 6.2831853f, u3 = Value01() * 6.2831853f;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace Engine
