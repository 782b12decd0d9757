/*
 * Checks how an animation record is built from JSON, written back and refused when the input is
 * bad. FromJson fills left-out fields with the values a new record has, and ToJson must give text
 * that loads into an equal record. Bad input must end in std::invalid_argument, whose message
 * starts with the path of the offending field.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "utils/AnimationConfig.h"

namespace Quillon::Utils {
namespace {

using nlohmann::json;

TEST(AnimationConfig, NewRecordHasUnitCoefficientAndHalfSecond) {
    const AnimationConfig config;
    EXPECT_EQ(config.coefficient, 1.0f);
    EXPECT_EQ(config.duration, 0.5f);
    EXPECT_EQ(config.curve.Length(), 0);
}

TEST(AnimationConfig, LoadsFromJsonWithDefaultsForLeftOutFields) {
    // The object ends with duration, so the curve, the coefficient and the duration are each given
    // a value other than the default.
    const json j = json::parse(R"({"curve":{"keys":[{"time":0,"value":0},{"time":1,"value":1,"inTangent":2}]},
                                   "coefficient":1.2,"duration":0.25})");
    const AnimationConfig config = AnimationConfig::FromJson(j);
    EXPECT_FLOAT_EQ(config.coefficient, 1.2f);
    EXPECT_FLOAT_EQ(config.duration, 0.25f);
    EXPECT_EQ(config.curve.Evaluate(1.0f), 1.0f);
    // Going through dump() and parse() makes the record survive real text, not just a copy of the
    // JSON tree.
    EXPECT_EQ(AnimationConfig::FromJson(json::parse(config.ToJson().dump())), config);

    const AnimationConfig minimal = AnimationConfig::FromJson(json::parse(R"({"curve":{"keys":[]}})"));
    EXPECT_EQ(minimal.coefficient, 1.0f);
    EXPECT_EQ(minimal.duration, 0.5f);
    // Zero is an accepted duration and must not be taken for a left-out field, which would give
    // 0.5. Only values below zero are refused, as -0.5 is in the table of the next test.
    EXPECT_EQ(AnimationConfig::FromJson(json::parse(R"({"curve":{"keys":[]},"duration":0})")).duration, 0.0f);
}

TEST(AnimationConfig, BadJsonNamesTheFieldAndTheReason) {
    struct Case { const char* text; const char* field; const char* reason; };
    const Case cases[] = {
        {R"(null)", "show:", "expected an object"},
        {R"({"duration":1})", "show.curve:", "missing"},
        {R"({"curve":{"keys":[]},"duration":-0.5})", "show.duration:", "negative"},
        {R"({"curve":{"keys":[]},"coefficient":"big"})", "show.coefficient:", "expected a number"},
        {R"({"curve":{"keys":[]},"speed":2})", "show.speed:", "unknown field"},
        {R"({"curve":{"keys":[{"time":0,"value":0},{"time":1,"value":"x"}]}})", "show.curve.keys[1].value:",
         "expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            AnimationConfig::FromJson(json::parse(c.text), "show");
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the start, so the result is 0 only if the
            // message begins with the path. The "show" passed to FromJson is the root of that
            // path.
            EXPECT_EQ(message.rfind(c.field, 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace Quillon::Utils
