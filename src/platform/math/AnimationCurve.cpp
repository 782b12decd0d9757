/*
 * Builds, edits, samples and serialises keyed curves. Everything rests on the key list staying
 * sorted by time: the constructor sorts it, insertion puts a key at its place, and sampling finds
 * its segment by binary search, so code that changes the list must keep that order. Reading JSON
 * is strict: small helpers check each value, carry a path such as "curve.keys[2].time" along, and
 * throw with that path at the first problem. Only a fully checked list reaches the constructor,
 * and writing produces the same JSON shape.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

bool TimeBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Builds paths step by step: "curve" and "keys" give "curve.keys", adding "[2]" gives
// "curve.keys[2]" with no dot, and adding "time" gives "curve.keys[2].time". An empty `where`
// leaves the field alone, without a leading dot.
std::string Join(std::string_view where, std::string_view field) {
    if (where.empty()) return std::string(field);
    if (!field.empty() && field.front() == '[') return fmt::format("{}{}", where, field);
    return fmt::format("{}.{}", where, field);
}

[[noreturn]] void Fail(const std::string& where, std::string_view reason) {
    throw std::invalid_argument(fmt::format("{}: {}", where.empty() ? std::string("curve") : where, reason));
}

std::string Shown(const nlohmann::json& j) {
    std::string text = j.dump();
    // 37 characters plus the three dots keep a quoted value within 40, so a large array cannot
    // flood the message.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

float ReadFloat(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, fmt::format("expected a number, got {}", Shown(j)));
    const double d = j.get<double>();
    // Checked as a double, before the cast, because converting a double beyond the float range is
    // undefined. 1e39 is refused here, as the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        Fail(where, fmt::format("{} does not fit a float; use a smaller number", Shown(j)));
    return static_cast<float>(d);
}

float ReadTangent(const nlohmann::json& j, const std::string& where) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // JSON has no literal for infinity, so these two exact spellings stand for it. Any other
        // string ends in Fail, which does not return, so ReadFloat never sees a string from here.
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        Fail(where, fmt::format("expected a number, \"Infinity\" or \"-Infinity\", got {}", Shown(j)));
    }
    return ReadFloat(j, where);
}

nlohmann::json WriteTangent(float tangent) {
    // A non-finite number would be dumped as null, which ReadTangent refuses, hence the strings.
    // NaN fails the `< 0` test below and goes out as "Infinity".
    if (std::isfinite(tangent)) return tangent;
    return tangent < 0 ? "-Infinity" : "Infinity";  // NaN is a step too, like any non-finite slope
}

Keyframe ReadKey(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, fmt::format("expected a key object {{\"time\":..,\"value\":..}}, got {}", Shown(j)));
    // Unknown names are refused first, so a misspelt optional tangent is reported instead of
    // silently leaving the slope at its default 0.
    for (const auto& [name, unused] : j.items()) {
        (void)unused;
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
            Fail(Join(where, name), "unknown field; a key has time, value, inTangent and outTangent");
    }
    Keyframe key;
    for (const char* required : {"time", "value"})
        if (!j.contains(required)) Fail(Join(where, required), "missing; every key needs a time and a value");
    key.time = ReadFloat(j.at("time"), Join(where, "time"));
    key.value = ReadFloat(j.at("value"), Join(where, "value"));
    if (j.contains("inTangent")) key.inTangent = ReadTangent(j.at("inTangent"), Join(where, "inTangent"));
    if (j.contains("outTangent")) key.outTangent = ReadTangent(j.at("outTangent"), Join(where, "outTangent"));
    return key;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    // Must come before the sort: a NaN time compares false with everything and would break the
    // ordering that the sort and the later binary searches rely on. Values and tangents are not
    // checked here.
    std::erase_if(m_Keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    // Stability matters for keys at one time: between other keys, the curve arrives at the first
    // of them and leaves from the last.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), TimeBefore);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}});
    // With both tangents equal to the slope, the cubic collapses to a line: from (0, 0) to (2, 10)
    // the slope is 5 and time 1 reads 5. Swapped ends work too, since the slope is the same and
    // the constructor sorts. The test above keeps the division from being by zero.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}});
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) { return EaseInOut(t0, value, t1, value); }

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty()) return 0.0f;
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    // NaN needs its own test: it would pass both range checks and make upper_bound return end().
    // After these two lines `time` lies strictly between the first and last key, so `next` below
    // is neither begin() nor end().
    if (std::isnan(time) || time <= first.time) return first.value;
    if (time >= last.time) return last.value;

    // The first key after `time` ends the segment; equal times make a jump, never a zero-length span.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Has to precede the polynomial, where an infinite slope times a zero weight would give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    const float span = b.time - a.time;
    // s runs from 0 to 1 across the segment, while tangents are per unit of time, so they are
    // scaled by `span` below. Flat keys (0, 0) and (2, 10) at time 0.5 give s = 0.25, h01 =
    // 0.15625 and a result of 1.5625.
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    // lower_bound finds the first key that is not earlier, so a key already at this time can only
    // begin at `at`, and one comparison finds it.
    const auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key, TimeBefore);
    if (at != m_Keys.end() && at->time == key.time) return -1;
    // Taken before the insert, which may reallocate and invalidate `at`.
    const auto index = at - m_Keys.begin();
    m_Keys.insert(at, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    // Later keys move down by one, so indices that AddKey returned for them no longer fit.
    m_Keys.erase(m_Keys.begin() + index);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json, std::string_view where) {
    const std::string here(where);
    if (!json.is_object()) Fail(here, fmt::format("expected an object {{\"keys\":[...]}}, got {}", Shown(json)));
    for (const auto& [name, unused] : json.items()) {
        (void)unused;
        if (name != "keys") Fail(Join(here, name), "unknown field; a curve has only \"keys\"");
    }
    if (!json.contains("keys")) Fail(Join(here, "keys"), "missing; give the curve a \"keys\" array (it may be empty)");
    const auto& keys = json.at("keys");
    if (!keys.is_array()) Fail(Join(here, "keys"), fmt::format("expected an array of keys, got {}", Shown(keys)));

    std::vector<Keyframe> read;
    read.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyWhere = Join(Join(here, "keys"), fmt::format("[{}]", i));
        read.push_back(ReadKey(keys[i], keyWhere));
    }
    // Two keys at one time are an authoring slip (the curve would jump); name both.
    std::vector<std::size_t> order(read.size());
    // Sorts indices rather than the keys, so the error can name positions as they stand in the
    // JSON. Equal times end up side by side, so comparing neighbours is enough: times 0, 2, 0 give
    // the order 0, 2, 1, and keys[2].time is reported as clashing with keys[0].
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return read[a].time < read[b].time; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = std::min(order[i - 1], order[i]), b = std::max(order[i - 1], order[i]);
        if (read[a].time == read[b].time)
            Fail(Join(Join(Join(here, "keys"), fmt::format("[{}]", b)), "time"),
                 fmt::format("{} is also the time of keys[{}]; give each key its own time", read[b].time, a));
    }
    // ReadFloat let only finite times through, so the constructor drops nothing here and just
    // sorts.
    return AnimationCurve(std::move(read));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : m_Keys)
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", WriteTangent(k.inTangent)},
                        {"outTangent", WriteTangent(k.outTangent)}});
    // The double braces matter: a list of pairs that each start with a string becomes a JSON
    // object.
    return {{"keys", std::move(keys)}};
}

}  // namespace Engine
