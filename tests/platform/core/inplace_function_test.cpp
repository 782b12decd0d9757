/*
 * Follows a callable stored inside the function object through copying, moving, reassigning and
 * clearing. A captured shared_ptr serves as the probe: its use count is one for the test's own
 * pointer plus one for each live capture, so a leaked or doubly released capture shows as a wrong
 * number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/core/InplaceFunction.h"

using Engine::InplaceFunction;

TEST(InplaceFunction, CallsWhatItHoldsAndCopiesOrMovesItWithItsCaptures) {
    auto shared = std::make_shared<int>(0);
    InplaceFunction<int(int)> add = [shared](int n) { return *shared += n; };
    EXPECT_EQ(shared.use_count(), 2);

    InplaceFunction<int(int)> copy = add;  // shares the same counter
    EXPECT_EQ(shared.use_count(), 3);
    EXPECT_EQ(add(2), 2);
    EXPECT_EQ(copy(3), 5);

    InplaceFunction<int(int)> moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT: a moved-from function is empty
    EXPECT_EQ(shared.use_count(), 3);
    EXPECT_EQ(moved(1), 6);

    moved = nullptr;
    add = InplaceFunction<int(int)>();
    EXPECT_FALSE(add);
    EXPECT_EQ(shared.use_count(), 1);  // every capture released, none twice
}

TEST(InplaceFunction, AssignmentReplacesTheCallableAndReleasesTheOldOne) {
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    InplaceFunction<int()> f = [first] { return *first; };
    InplaceFunction<int()> g = [second] { return *second; };
    f = g;
    EXPECT_EQ(f(), 2);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 3);
    // The move drops g's old capture and takes over f's, so the count falls from 3 to 2: the local
    // pointer and g.
    g = std::move(f);
    EXPECT_EQ(g(), 2);
    EXPECT_EQ(second.use_count(), 2);
    g = g;  // self-assignment keeps it
    EXPECT_EQ(g(), 2);
}
