/*
 * Checks the array helpers, which mostly take a vector and return a changed copy, leaving their
 * input as it was. A refused call returns the elements unchanged and reports the reason in the
 * log, so the tests start a LogCapture before the call and look at both. Shuffle is the exception:
 * it reorders the vector it is given and returns a reference to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "utils/ArrayExtensionMethods.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ArrayExtensionMethods, AddToArrayPutsTheObjectFirst) {
    const Strings a = {"a", "b"};
    EXPECT_EQ(ArrayExtensionMethods::AddToArray(a, std::string("c")), (Strings{"c", "a", "b"}));
    EXPECT_EQ(a, (Strings{"a", "b"}));
}

TEST(ArrayExtensionMethods, AddToArrayRefusesAnotherTypeWithItsMessage) {
    Engine::LogCapture log;
    const std::vector<int> a = {1, 2};
    // The double is refused for its type, not converted. A conversion would have put a 2 in front.
    EXPECT_EQ(ArrayExtensionMethods::AddToArray(a, 2.5), a);
    EXPECT_TRUE(log.Contains("Type mismatch, object not added. -- (Type) int != (Type) double"));
}

struct AtIndexCase {
    int index;
    Strings expected;
    bool refused;
};

TEST(ArrayExtensionMethods, AddToArrayAtIndexInsertsAppendsOrRefuses) {
    const Strings a = {"a", "b"};
    // An index equal to the size is still valid and appends, so 2 is the last accepted index for
    // two elements and 3 the first refused.
    const std::vector<AtIndexCase> cases = {
        {0, {"x", "a", "b"}, false}, {1, {"a", "x", "b"}, false}, {2, {"a", "b", "x"}, false},
        {3, {"a", "b"}, true},       {-1, {"a", "b"}, true},
    };
    for (const AtIndexCase& c : cases) {
        SCOPED_TRACE(c.index);
        Engine::LogCapture log;
        EXPECT_EQ(ArrayExtensionMethods::AddToArrayAtIndex(a, std::string("x"), c.index), c.expected);
        // Comparing with the flag also makes sure that accepted insertions do not log the error.
        EXPECT_EQ(log.Contains("Index outside the bounds of array. Object not added."), c.refused);
    }
}

TEST(ArrayExtensionMethods, RemoveTakesOutEveryOccurrence) {
    EXPECT_EQ(ArrayExtensionMethods::Remove(std::vector<int>{1, 2, 1, 3}, 1), (std::vector<int>{2, 3}));
    EXPECT_EQ(ArrayExtensionMethods::Remove(std::vector<int>{1, 2}, 5), (std::vector<int>{1, 2}));
    Engine::LogCapture log;
    EXPECT_TRUE(ArrayExtensionMethods::Remove(std::vector<int>{}, 1).empty());
    EXPECT_TRUE(log.Contains("array length already 0."));
    EXPECT_EQ(ArrayExtensionMethods::Remove(std::vector<int>{1}, std::string("1")), (std::vector<int>{1}));
    // The text stops before the second type's name, so the check does not depend on how that name
    // is spelled.
    EXPECT_TRUE(log.Contains("Mismatched type passed as parameter for Array.Remove() -- (Type) int != (Type) "));
}

TEST(ArrayExtensionMethods, RemoveFromArrayAtIndexRefusesOutOfRangeAndEmpty) {
    EXPECT_EQ(ArrayExtensionMethods::RemoveFromArrayAtIndex(std::vector<int>{4, 5, 6}, 1), (std::vector<int>{4, 6}));
    Engine::LogCapture log;
    // For removal the size itself is already out of range, although AddToArrayAtIndex accepts it.
    EXPECT_EQ(ArrayExtensionMethods::RemoveFromArrayAtIndex(std::vector<int>{4, 5}, 2), (std::vector<int>{4, 5}));
    EXPECT_TRUE(log.Contains("Index outside the bounds of the array. Object not removed."));
    EXPECT_EQ(ArrayExtensionMethods::RemoveFromArrayAtIndex(std::vector<int>{4, 5}, -1), (std::vector<int>{4, 5}));
    EXPECT_TRUE(ArrayExtensionMethods::RemoveFromArrayAtIndex(std::vector<int>{}, 0).empty());
    EXPECT_TRUE(log.Contains("array has no elements to remove"));
}

TEST(ArrayExtensionMethods, ShufflesKeepEveryElement) {
    // The fixed seed makes the shuffles repeatable, so the checks below that the order has changed
    // cannot fail by chance from run to run.
    Engine::Random random(11);
    std::vector<int> a(30);
    for (int i = 0; i < 30; ++i) a[static_cast<std::size_t>(i)] = i;
    auto shuffled = ArrayExtensionMethods::EfficientShuffle(a, random);
    EXPECT_NE(shuffled, a);
    // The source is in ascending order, so sorting the shuffled copy must give it back exactly. A
    // lost or doubled element would show.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, a);

    auto inPlace = a;
    auto& returned = ArrayExtensionMethods::Shuffle(inPlace, random);
    EXPECT_EQ(&returned, &inPlace);
    EXPECT_NE(inPlace, a);
    std::sort(inPlace.begin(), inPlace.end());
    EXPECT_EQ(inPlace, a);

    std::vector<int> empty;
    EXPECT_TRUE(ArrayExtensionMethods::Shuffle(empty, random).empty());
    EXPECT_TRUE(ArrayExtensionMethods::EfficientShuffle(empty, random).empty());
}

TEST(ArrayExtensionMethods, RemoveAllSpecifiedIndicesKeepsUnflaggedPositions) {
    // There are four elements but three flags. 11 is flagged for removal, and 13, which has no
    // flag, is left out too.
    EXPECT_EQ(ArrayExtensionMethods::RemoveAllSpecifiedIndicesFromArray({10, 11, 12, 13}, {false, true, false}),
              (std::vector<int>{10, 12}));
    // Flags beyond the last element have no effect.
    EXPECT_EQ(ArrayExtensionMethods::RemoveAllSpecifiedIndicesFromArray({10}, {false, false, false}), (std::vector<int>{10}));
}

TEST(ArrayExtensionMethods, IndexOfListsEveryPosition) {
    EXPECT_EQ(ArrayExtensionMethods::IndexOf(std::vector<int>{3, 1, 3, 3}, 3), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(ArrayExtensionMethods::IndexOf(std::vector<int>{1}, 2).empty());
}

}  // namespace
