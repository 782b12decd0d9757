#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace Engine {
namespace {

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const float x = a.Range(-5.0f, 5.0f);
        ASSERT_EQ(x, b.Range(-5.0f, 5.0f));
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.Rotation(), b.Rotation());
        ASSERT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
        differs |= x != c.Range(-5.0f, 5.0f);
    }
    EXPECT_TRUE(differs) << "a neighbouring seed repeats the same numbers";

    // Re-seeding starts the sequence over.
    Random d(99);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 10; ++i) first.push_back(d.NextUInt());
    d.SetSeed(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.NextUInt(), first[i]);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    struct Case { float min, max; };
    const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 0.7f}, {-3.3f, 1e-3f}, {1000, 1000.5f}, {5, 5}};
    Random random(3);
    for (const Case& c : cases) {
        float low = c.max, high = c.min;
        for (int i = 0; i < 20000; ++i) {
            const float x = random.Range(c.min, c.max);
            ASSERT_GE(x, c.min);
            ASSERT_LE(x, c.max);
            low = std::min(low, x);
            high = std::max(high, x);
        }
        // The draws spread over the whole range.
        EXPECT_LT(low - c.min, (c.max - c.min) * 0.01f + 1e-6f);
        EXPECT_LT(c.max - high, (c.max - c.min) * 0.01f + 1e-6f);
    }
    // Reversed ends still give numbers between them.
    for (int i = 0; i < 1000; ++i) {
        const float x = random.Range(0.7f, 0.1f);
        ASSERT_GE(x, 0.1f);
        ASSERT_LE(x, 0.7f);
    }
}

// Known fault: min + (max - min) * t rounds above max for some ranges when t is (nearly) 1, about
// once in 2^24 draws; this seed meets it after ~0.7 million. Enable with the fix in Random.cpp
// (std::lerp(min, max, t), exact at both ends and never outside them).
TEST(Random, FloatRangeNeverRoundsPastMax) {
    const float min = -82.9911575f, max = 65.9206696f;
    Random random(2);
    for (int i = 0; i < 2'000'000; ++i) {
        const float x = random.Range(min, max);
        ASSERT_LE(x, max) << "draw " << i;
        ASSERT_GE(x, min) << "draw " << i;
    }
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    Random random(5);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int x = random.Range(-3, 4);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(random.Range(0, 1), 0);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 2), 9);
    for (int i = 0; i < 1000; ++i) {
        const int x = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(x, INT_MAX);
    }
}

TEST(Random, SpherePointsAndRotationsAreWellFormed) {
    Random random(11);
    double lengthSum = 0;
    glm::vec3 forwardSum(0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        lengthSum += glm::length(p);
        ASSERT_NEAR(glm::length(random.OnUnitSphere()), 1.0f, 1e-5f);
        const glm::quat q = random.Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        forwardSum += q * glm::vec3(0, 0, 1);
        const float v = random.Value01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
    // Uniform in the ball: the mean distance from the centre is 3/4 (points on the shell would give 1).
    EXPECT_NEAR(lengthSum / n, 0.75, 0.01);
    // Uniform rotations point their forward nowhere in particular.
    EXPECT_LT(glm::length(forwardSum) / n, 0.03f);
}

}  // namespace
}  // namespace Engine
