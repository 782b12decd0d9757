/*
 * Checks AnimationCurve, a list of keys ordered by time that is read with cubic Hermite
 * interpolation between neighbours and holds its end values outside them. The first tests evaluate
 * curves against numbers worked out by hand, including empty curves, infinite tangents and keys
 * sharing a time. Later ones cover editing the keys and the trip to JSON and back. Loading is
 * strict: bad input throws std::invalid_argument with a message that starts with the path of the
 * offending field.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/math/AnimationCurve.h"

namespace Engine {
namespace {

using nlohmann::json;
// Used both as a time to evaluate at and as a tangent, where it asks for a step.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyReadsZeroAndOneKeyReadsItsValueEverywhere) {
    const AnimationCurve empty;
    // With no keys there is nothing to hold, so zero is the agreed answer at any time.
    for (float t : {-1.0f, 0.0f, 0.5f, 10.0f}) EXPECT_EQ(empty.Evaluate(t), 0.0f);
    // A Keyframe is time, value, in tangent, out tangent. The tangents 5 and -5 must have no
    // effect, since a single key has no segment to shape.
    const AnimationCurve single({Keyframe{2.0f, 7.0f, 5.0f, -5.0f}});
    for (float t : {-1.0f, 2.0f, 3.0f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f);
    EXPECT_EQ(single.Evaluate(std::nanf("")), 7.0f);
}

TEST(AnimationCurve, OutsideTheKeysHoldsTheEndValues) {
    // Steep tangents would extrapolate far away if the ends were not held.
    const AnimationCurve curve({Keyframe{1, 2, 50, 50}, Keyframe{3, 6, 50, 50}});
    EXPECT_EQ(curve.Evaluate(-100), 2.0f);
    EXPECT_EQ(curve.Evaluate(1), 2.0f);
    EXPECT_EQ(curve.Evaluate(3), 6.0f);
    EXPECT_EQ(curve.Evaluate(1e9f), 6.0f);
    // Comparisons with NaN are false, so a search by time could end anywhere. The rule is that NaN
    // reads the first key, here 2.
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 2.0f);
    EXPECT_EQ(curve.Evaluate(-kInf), 2.0f);
    EXPECT_EQ(curve.Evaluate(kInf), 6.0f);
}

TEST(AnimationCurve, HermiteMatchesHandComputedValues) {
    // Keys (0, 1, out 2) and (2, 3, in -1). At t = 0.5: s = 0.25, span 2,
    // h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
    // -> 0.84375 + 0.140625*2*2 + 0.15625*3 + (-0.046875)*2*(-1) = 1.96875.
    const AnimationCurve curve({Keyframe{0, 1, 0, 2}, Keyframe{2, 3, -1, 0}});
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.96875f, 1e-6f);
    // s = 0.5: 0.5*1 + 0.125*2*2 + 0.5*3 - 0.125*2*(-1) = 2.75
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.75f, 1e-6f);
    // The tangents are slopes per unit of time: the span must not leak into them.
    const float h = 1e-3f;
    // Measures the slope just inside each end by a small difference. With a span of 2, scaling the
    // tangents wrongly would give 4 or 1 at the start instead of 2, well outside the tolerance.
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 2.0f, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(2) - curve.Evaluate(2 - h)) / h, -1.0f, 1e-2f);
}

TEST(AnimationCurve, PicksTheRightSegmentAmongMany) {
    // The constructor sorts by time, so the key given third, at time 1, ends up at index 1.
    const AnimationCurve curve({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0},
                                Keyframe{3, -5, 0, 0}});  // unsorted on purpose
    ASSERT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);   // flat tangents: midpoint is the average
    EXPECT_NEAR(curve.Evaluate(1.5f), 15.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 7.5f, 1e-5f);
    // A time that falls exactly on a key gives that key's value without rounding, hence the exact
    // comparison.
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 20.0f);
}

TEST(AnimationCurve, FactoryCurves) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    // The line rises from 0 to 10 over 2 units of time, so every point lies at 5 times t.
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(linear.Evaluate(t), 5.0f * t, 1e-5f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // At a quarter: 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3
    // A straight line would already be at 0.01 here, while the eased curve has reached only about
    // 0.0003.
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);              // flat start
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3.5f);
    for (float t : {-1.0f, 0.0f, 0.4f, 1.0f, 2.0f}) EXPECT_EQ(constant.Evaluate(t), 3.5f);
    // A zero-length span collapses to one key instead of dividing by zero.
    const AnimationCurve point = AnimationCurve::Linear(1, 4, 1, 9);
    EXPECT_EQ(point.Length(), 1);
    // The first of the two values is the one kept: 4, not 9.
    EXPECT_EQ(point.Evaluate(5), 4.0f);
    EXPECT_EQ(AnimationCurve::EaseInOut(2, 1, 2, 3).Length(), 1);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    // The infinite out tangent of the left key turns the whole segment into a hold: 1 until just
    // before time 1, then 5. Put through the Hermite sum, infinity would give infinite or NaN
    // values.
    const AnimationCurve curve({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}});
    EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysAtEqualTimesJumpInsteadOfDividingByZero) {
    // Unlike AddKey, the constructor accepts two keys at the same time, and their given order says
    // which side of the jump each one is on.
    const AnimationCurve curve({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}, Keyframe{1, 5, 0, 0},
                                Keyframe{2, 5, 0, 0}});
    EXPECT_TRUE(std::isfinite(curve.Evaluate(1.0f)));
    // On the shared time the later key wins, so the curve reads 5 there.
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
    // Before the jump the curve heads for the first of the two keys: halfway from 0 to 1 with flat
    // tangents is 0.5.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);
    // Keys with no usable time are dropped.
    EXPECT_EQ(AnimationCurve({Keyframe{std::nanf(""), 3, 0, 0}, Keyframe{0, 1, 0, 0}}).Length(), 1);
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesTakenTimes) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed, or -1 when it is refused. The key at 0 goes
    // in front of the one at 1, so it also gets index 0, and 0.5 then falls between them at index
    // 1.
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 5), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 99), -1);
    EXPECT_EQ(curve.AddKey(std::nanf(""), 1), -1);
    EXPECT_EQ(curve.Length(), 3);
    // The refused key must leave the old one alone: 5, not 99.
    EXPECT_EQ(curve.Evaluate(0.5f), 5.0f);
    // Indices outside the list are ignored. That includes -1, so the result of a refused AddKey
    // can be passed on without harm.
    curve.RemoveKey(7);
    curve.RemoveKey(-1);
    curve.RemoveKey(1);
    EXPECT_EQ(curve.Length(), 2);
    // With the middle key gone, the key at time 1 has moved down to index 1.
    EXPECT_EQ(curve.Keys()[1].value, 10.0f);
}

TEST(AnimationCurve, JsonRoundTripKeepsEveryKey) {
    const AnimationCurve curve({Keyframe{0, 0, 0, 1.5f}, Keyframe{0.5f, 1.25f, -2, kInf}, Keyframe{1, 1, -kInf, 0}});
    const json saved = curve.ToJson();
    // JSON has no number for infinity, and the library would write null for it, so the tangent is
    // saved as text.
    EXPECT_EQ(saved["keys"][1]["outTangent"], "Infinity");
    // Going through dump and parse tests the written text and not just the json object in memory.
    // The third key covers negative infinity on the way.
    EXPECT_EQ(AnimationCurve::FromJson(json::parse(saved.dump())), curve);
}

TEST(AnimationCurve, JsonLoadsSortsAndDefaultsTangents) {
    const json j = json::parse(R"({"keys":[{"time":1,"value":2},{"time":0,"value":0,"inTangent":0,"outTangent":4}]})");
    // The file lists time 1 first. After sorting, that key is at index 1, and its missing tangents
    // read as 0.
    const AnimationCurve curve = AnimationCurve::FromJson(j);
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0].outTangent, 4.0f);
    EXPECT_EQ(curve.Keys()[1].inTangent, 0.0f);
    // An empty key list is a valid curve, whereas a missing list is an error, as the next test
    // shows.
    EXPECT_EQ(AnimationCurve::FromJson(json::parse(R"({"keys":[]})")).Length(), 0);
}

TEST(AnimationCurve, BadJsonNamesTheFieldAndTheReason) {
    struct Case { const char* text; const char* field; const char* reason; };
    // Key numbers in messages are positions in the JSON and not in the sorted curve: with times
    // 0.5, 0, 0.5 the clash is reported for keys[2] against keys[0], so a person can find it in
    // the text.
    const Case cases[] = {
        {R"([1,2])", "curve:", "expected an object"},
        {R"({})", "keys:", "missing"},
        {R"({"keys":{"time":0}})", "keys:", "expected an array"},
        {R"({"keys":[3]})", "keys[0]:", "expected a key object"},
        {R"({"keys":[{"time":"0","value":1}]})", "keys[0].time:", "expected a number"},
        {R"({"keys":[{"time":0,"value":1},{"time":1}]})", "keys[1].value:", "missing"},
        {R"({"keys":[{"time":0,"value":true}]})", "keys[0].value:", "expected a number"},
        {R"({"keys":[{"time":0,"value":1e300}]})", "keys[0].value:", "does not fit a float"},
        {R"({"keys":[{"time":0,"value":1,"intangent":2}]})", "keys[0].intangent:", "unknown field"},
        {R"({"keys":[{"time":0,"value":1,"outTangent":"steep"}]})", "keys[0].outTangent:", "\"Infinity\""},
        {R"({"keys":[{"time":0.5,"value":1},{"time":0,"value":1},{"time":0.5,"value":2}]})", "keys[2].time:",
         "also the time of keys[0]"},
        {R"({"keys":[],"loop":true})", "loop:", "unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // A slip in one of the test texts would not pass as a refusal: the parser's own
            // exceptions are not std::invalid_argument and would escape the catch below.
            AnimationCurve::FromJson(json::parse(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            // rfind with a start of 0 can match only at the very beginning, so the message has to
            // open with the field path. The reason may stand anywhere after that.
            EXPECT_EQ(message.rfind(c.field, 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // The caller's prefix leads the field path.
    try {
        AnimationCurve::FromJson(json::parse(R"({"keys":[{"time":0}]})"), "show.curve");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        // The prefix is joined to the path with a dot, so a caller that loads a larger document
        // gets the full way to the field.
        EXPECT_EQ(std::string(e.what()).rfind("show.curve.keys[0].value:", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace Engine
