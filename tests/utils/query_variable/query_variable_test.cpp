/*
 * Checks values that are read from and written to one of several sources, picked by conditions
 * when they are used. A conditional variable picks between two sources; a query variable walks an
 * ordered list of such candidates and ends at its own fallback. The lambdas capture local
 * variables by reference, so a test can flip a condition or inspect a stored value between calls
 * without rebuilding the object. Caching is the exception to fresh picking, and log captures cover
 * reads that find no source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "utils/ConditionalVariable.h"
#include "utils/QueryVariable.h"
#include "utils/QueryVariableBuilder.h"

namespace Quillon::Utils {
namespace {

using IntVariable = ConditionalVariable<int>::Variable;

TEST(ConditionalVariable, WithoutConditionAlwaysUsesItsTrueSource) {
    int stored = 3;
    int fallbackWrites = 0;
    ConditionalVariable<int> value(IntVariable([&] { return stored; }, [&](int v) { stored = v; }),
                                   IntVariable([] { return -1; }, [&](int) { ++fallbackWrites; }), nullptr);
    // A null condition counts as true, so reads and writes both go to the first source and the
    // fallback's write counter stays at 0.
    EXPECT_EQ(value.Value(), 3);
    value.SetValue(9);
    EXPECT_EQ(stored, 9);
    EXPECT_EQ(value.Value(), 9);
    EXPECT_EQ(fallbackWrites, 0);
}

TEST(ConditionalVariable, ChoosesTheSourceAtEveryReadAndWrite) {
    bool useTrue = true;
    int a = 1, b = 2;
    ConditionalVariable<int> value(IntVariable([&] { return a; }, [&](int v) { a = v; }),
                                   IntVariable([&] { return b; }, [&](int v) { b = v; }), [&] { return useTrue; });
    EXPECT_EQ(value.Value(), 1);
    // The condition is asked again on the next access, so flipping the flag redirects the same
    // object from a to b, for writes as well as reads.
    useTrue = false;
    EXPECT_EQ(value.Value(), 2);
    value.SetValue(20);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(a, 1);
    useTrue = true;
    value.SetValue(10);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
}

TEST(ConditionalVariable, PlainValueSourcesIgnoreWritesForWhatTheyRead) {
    int written = 0;
    // The read side is the fixed 5 and the write side is a separate callback: writing 8 reaches
    // the callback but does not change what is read.
    IntVariable withSetter(5, [&](int v) { written = v; });
    withSetter.SetValue(8);
    EXPECT_EQ(written, 8);
    EXPECT_EQ(withSetter.Value(), 5);

    IntVariable readOnly(5);
    readOnly.SetValue(8);
    EXPECT_EQ(readOnly.Value(), 5);

    // Plain values convert to sources without a setter, so the write below is dropped and the
    // false condition keeps selecting "no".
    ConditionalVariable<std::string> text(std::string("yes"), std::string("no"), [] { return false; });
    text.SetValue("changed");
    EXPECT_EQ(text.Value(), "no");
}

TEST(ConditionalVariable, ReadingAMissingFallbackLogsAndGivesTheDefault) {
    Engine::LogCapture log;
    // A default-made source has neither getter nor setter. The false condition selects it, so
    // reading falls back to int's default of 0 and leaves a log entry.
    ConditionalVariable<int> value(IntVariable(4), IntVariable{}, [] { return false; });
    EXPECT_EQ(value.Value(), 0);
    EXPECT_TRUE(log.Contains("fallback"));
    value.SetValue(3);  // nowhere to go: nothing happens
}

struct QueryCase {
    bool a;
    bool b;
    int expected;
};

TEST(QueryVariable, ReadsTheFirstCandidateWhoseConditionHoldsElseTheFallback) {
    // The order of adding decides: with both conditions true the first candidate gives 5, with
    // just the second true the result is 7, and with neither the fallback gives 0.
    const std::vector<QueryCase> cases = {{true, true, 5}, {false, true, 7}, {true, false, 5}, {false, false, 0}};
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "A=" << c.a << " B=" << c.b);
        bool a = c.a, b = c.b;
        auto query = QueryVariableBuilder<int>()
                         .AddConditional(5, [&] { return a; })
                         .AddConditional(7, [&] { return b; })
                         .Fallback(0)
                         .QueryVariable();
        EXPECT_EQ(query.Value(), c.expected);
    }
}

TEST(QueryVariable, CandidateFallbackSourcesPlayNoPart) {
    bool a = false;
    // The candidate has a fallback of its own (99); the query must use its own fallback instead.
    QueryVariable<int> query(IntVariable(0), {ConditionalVariable<int>(5, 99, [&] { return a; })});
    // The candidate's condition is false, so it is passed over as a whole; reading through it
    // would have given 99.
    EXPECT_EQ(query.Value(), 0);
    a = true;
    EXPECT_EQ(query.Value(), 5);
}

TEST(QueryVariable, StaticCacheKeepsTheLastChoiceUntilCleared) {
    bool a = true;
    int conditionCalls = 0;
    auto query = QueryVariableBuilder<int>()
                     .AddConditional(5, [&] { ++conditionCalls; return a; })
                     .Fallback(0)
                     .StaticCache(true)
                     .QueryVariable();
    EXPECT_EQ(query.Value(), 5);
    a = false;
    // Taken after the first read, which had to ask the condition in order to choose, so the
    // comparison below covers the cached reads alone.
    const int callsBefore = conditionCalls;
    EXPECT_EQ(query.Value(), 5);
    EXPECT_EQ(query.Value(), 5);
    EXPECT_EQ(conditionCalls, callsBefore);  // the cached source is read without asking
    // Clearing drops the remembered choice; the next read asks again, finds a false, and reaches
    // the fallback.
    query.ClearCache();
    EXPECT_EQ(query.Value(), 0);
}

TEST(QueryVariable, ChoicesAreCachedEvenWithoutStaticCacheSoTurningItOnKeepsTheLastOne) {
    bool a = true;
    auto query = QueryVariableBuilder<int>().AddConditional(5, [&] { return a; }).Fallback(0).QueryVariable();
    EXPECT_EQ(query.Value(), 5);
    a = false;
    // The earlier read remembered the candidate with 5 although the flag was off. Turning the flag
    // on reuses that choice, so the now false condition is not consulted; call ClearCache first if
    // a fresh choice is needed.
    query.StaticCache = true;
    EXPECT_EQ(query.Value(), 5);
}

TEST(QueryVariable, WritesGoToTheChosenSource) {
    int first = 0, second = 0, fallback = 0;
    bool a = false, b = true;
    QueryVariable<int> query(IntVariable([&] { return fallback; }, [&](int v) { fallback = v; }),
                             {ConditionalVariable<int>(IntVariable([&] { return first; }, [&](int v) { first = v; }),
                                                       IntVariable{}, [&] { return a; }),
                              ConditionalVariable<int>(IntVariable([&] { return second; }, [&](int v) { second = v; }),
                                                       IntVariable{}, [&] { return b; })});
    // The first candidate's condition is false and the second's is true, so 4 lands in second.
    // Once b is false as well, the next write goes to the fallback, and first is still 0 at the
    // end.
    query.SetValue(4);
    EXPECT_EQ(second, 4);
    b = false;
    query.SetValue(6);
    EXPECT_EQ(fallback, 6);
    EXPECT_EQ(first, 0);
}

TEST(QueryVariable, CandidatesAreCopiedAndTheListCanBeEditedAfterwards) {
    std::vector<ConditionalVariable<int>> source = {ConditionalVariable<int>(1, 1, [] { return false; })};
    QueryVariable<int> query(IntVariable(0), std::span<const ConditionalVariable<int>>(source));
    // Emptying the source list must leave the query's own copy of the candidates intact.
    source.clear();
    ASSERT_EQ(query.Variables().size(), 1u);
    // Variables() gives access to the query's own list, so the added candidate takes part in the
    // next read: the first one's condition is false, the new one's is true, giving 3.
    query.Variables().push_back(ConditionalVariable<int>(IntVariable(3), IntVariable{}, [] { return true; }));
    EXPECT_EQ(query.Value(), 3);
}

TEST(QueryVariable, ReadingWithNothingToChooseLogsAndGivesTheDefault) {
    Engine::LogCapture log;
    auto query = QueryVariableBuilder<int>().AddConditional(5, [] { return false; }).QueryVariable();
    EXPECT_EQ(query.Value(), 0);
    // Counted before the write below, so this pins one error for the read and says nothing about
    // writes.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    query.SetValue(1);  // nowhere to go
    EXPECT_FALSE(query.FallbackVariable().Readable());
}

}  // namespace
}  // namespace Quillon::Utils
