#pragma once
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Keyframe.h"

namespace Engine {

// A curve of keys sorted by time, cubic Hermite between neighbours. Before the first key it reads
// the first key's value, after the last the last key's; an empty curve reads 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (equal times keep their order); keys with a non-finite time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (tangents 0); a single key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // value over [t0, t1]; a single key when t0 == t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    // Inserts in time order and returns the key's index, or -1 (nothing added) when the time is not
    // finite or already taken by another key.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Out-of-range indices are ignored.
    void RemoveKey(int index);
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    int Length() const { return static_cast<int>(m_Keys.size()); }

    // {"keys":[{"time":..,"value":..,"inTangent":..,"outTangent":..}]}. Tangents may be left out
    // (0) or be "Infinity" / "-Infinity" for a step. Throws std::invalid_argument naming the field
    // (prefixed by `where`, e.g. "curve.keys[2].time") and the reason.
    static AnimationCurve FromJson(const nlohmann::json& json, std::string_view where = {});
    nlohmann::json ToJson() const;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> m_Keys;
};

}  // namespace Engine
