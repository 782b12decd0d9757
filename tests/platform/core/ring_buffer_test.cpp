/*
 * Fills a RingBuffer by Push, which takes the capacity along with each value, and checks which
 * items remain and in what order. One test changes the capacity between writes, the other checks
 * that a full buffer reuses its slots and works again after clear().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RingBuffer.h"

using Engine::RingBuffer;

namespace {

std::vector<int> Items(const RingBuffer<int>& b) { return {b.begin(), b.end()}; }

}  // namespace

TEST(RingBuffer, KeepsTheNewestItemsOldestFirstAcrossChangesOfCapacity) {
    struct Case {
        const char* what;
        // For {3, 3, 3, 3, 3, 2}, five writes leave 3, 4, 5; writing 6 with capacity 2 then leaves
        // 5, 6.
        std::vector<int> capacities;  // one per write of 1, 2, 3, ...
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"below capacity", {5, 5, 5}, {1, 2, 3}},
        {"wrapped twice over", {3, 3, 3, 3, 3, 3, 3}, {5, 6, 7}},
        {"shrunk after wrapping", {3, 3, 3, 3, 3, 2}, {5, 6}},
        {"grown after wrapping", {2, 2, 2, 4, 4}, {2, 3, 4, 5}},
        {"zero keeps what it has", {2, 2, 0}, {1, 2}},
    };
    for (const Case& c : cases) {
        RingBuffer<int> b;
        int value = 0;
        for (int capacity : c.capacities) b.Push(++value, static_cast<std::size_t>(capacity));
        EXPECT_EQ(Items(b), c.expected) << c.what;
        // Asserted, so front() and back() are not read from a buffer of the wrong size.
        ASSERT_EQ(b.size(), c.expected.size()) << c.what;
        EXPECT_EQ(b.front(), c.expected.front()) << c.what;
        EXPECT_EQ(b.back(), c.expected.back()) << c.what;
    }
}

TEST(RingBuffer, AFullBufferOverwritesInPlaceAndClearingStartsAfresh) {
    RingBuffer<std::string> b;
    b.Reserve(2);
    b.Push("a", 2);
    const std::string* storage = &b[0];
    b.Push("b", 2);
    b.Push("c", 2);
    EXPECT_EQ(b[0], "b");
    EXPECT_EQ(b[1], "c");
    EXPECT_TRUE(&b[0] == storage || &b[1] == storage);  // the same two slots, no new storage
    b.clear();
    EXPECT_TRUE(b.empty());
    b.Push("d", 2);
    EXPECT_EQ(b.front(), "d");
}
