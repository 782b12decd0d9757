/*
 * Checks the math helpers: damped and limited stepping, rotations, angles, blends and projections.
 * Simulation tests feed each result, and for SmoothDamp the velocity it updates, back into the
 * next call and assert the rules at every step, while the others compare single results with known
 * values. Rotations are mostly compared by the angle between them or by what they do to an axis,
 * because a quaternion and its negative are the same rotation. Angles are in degrees, except for
 * the turn limit of the vector RotateTowards, which is in radians.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/math/Math.h"

namespace Engine::Math {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// The axes the rotation tests rely on: +Z is forward, +Y is up and +X is right. A positive yaw
// therefore turns forward towards right.
const glm::vec3 kForward(0, 0, 1), kUp(0, 1, 0), kRight(1, 0, 0);

// Compares each component by itself, so a failure shows which one is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rotation quaternion must keep length 1, or turning a vector with it would also scale the
// vector. Note that glm::quat takes w first, so (1, 0, 0, 0) is the identity.
bool IsUnit(const glm::quat& q) { return std::abs(glm::length(q) - 1.0f) < 1e-5f; }

// ---- SmoothDamp ----

TEST(SmoothDamp, ConvergesWithoutOvershootAtEveryStepSize) {
    struct Case { float from, to, velocity, smoothTime, dt; };
    // The rows mix rising and falling targets, steps much longer than the smoothing time,
    // velocities that point away or are far too fast, and a smoothing time of zero, which must not
    // end in a division by zero.
    const Case cases[] = {
        {0, 10, 0, 0.3f, kStep},   {10, 0, 0, 0.3f, kStep},   {0, 10, 0, 0.3f, 0.1f},
        {0, 10, 0, 0.3f, 0.5f},    {0, 10, 0, 0.05f, 1.0f},   {0, 10, -50, 0.3f, kStep},  // starts moving away
        {0, 1, 100, 0.3f, kStep},  {-3, -7, 0, 1.0f, kStep},  {0, 10, 0, 0.0f, kStep},     // zero smoothTime
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " v0 " << c.velocity << " smooth "
                                        << c.smoothTime << " dt " << c.dt);
        float x = c.from, v = c.velocity;
        // Turns the overshoot check into one test for both directions. Going from 10 to 0 gives
        // -1, so a position of 0.5 counts as -0.5, still short of the target.
        const float direction = Sign(c.to - c.from);
        for (float t = 0; t < 10.0f; t += c.dt) {
            // v is passed by reference and carries the motion from call to call, so each moving
            // value needs a velocity of its own.
            x = SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            // No tolerance here: landing exactly on the target is fine, but even a rounding error
            // beyond it fails.
            ASSERT_LE((x - c.to) * direction, 0.0f) << "passed the target";
            ASSERT_TRUE(std::isfinite(v));
        }
        EXPECT_NEAR(x, c.to, 1e-3f);
        EXPECT_NEAR(v, 0.0f, 1e-2f);
    }
}

TEST(SmoothDamp, ApproachIsMonotoneFromRest) {
    float x = 0, v = 0, previous = 0;
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 10, v, 0.3f, kStep);
        ASSERT_GE(x, previous);
        previous = x;
    }
    // Critically damped with omega = 2 / 0.3: after 2 s the gap is 10 * (1 + 13.3) * e^-13.3 ~ 2.4e-4.
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // The remaining gap is within the tolerance above but must still be positive: the value
    // approaches the target and has not been snapped onto it.
    EXPECT_GT(10.0f - x, 0.0f);
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
    float v = 3.0f;
    // With no time passing, both the position and the velocity must come back untouched, so a
    // paused frame does not lose the motion.
    EXPECT_EQ(SmoothDamp(2.0f, 5.0f, v, 0.3f, 0.0f), 2.0f);
    EXPECT_EQ(v, 3.0f);
    // Sitting on the target with no time passing must not divide by zero.
    float atRest = 0.0f;
    EXPECT_EQ(SmoothDamp(5.0f, 5.0f, atRest, 0.3f, 0.0f), 5.0f);
    EXPECT_EQ(atRest, 0.0f);
    glm::vec3 v3(1, 2, 3);
    ExpectNear(SmoothDamp(glm::vec3(1), glm::vec3(5), v3, 0.3f, 0.0f), glm::vec3(1));
    ExpectNear(v3, glm::vec3(1, 2, 3));
}

TEST(SmoothDamp, MaxSpeedLimitsTheApproach) {
    float x = 0, v = 0;
    for (int i = 0; i < 60; ++i) {
        const float before = x;
        x = SmoothDamp(x, 100, v, 0.3f, 2.0f, kStep);
        // The speed is measured from the positions themselves and not read from v. The extra 0.1
        // percent leaves room for float rounding.
        ASSERT_LE((x - before) / kStep, 2.0f * 1.001f);
    }
    // Sixty steps are one second, so at 2 units per second the value cannot get past 2. Being
    // above 1 shows that it does move at a good part of the allowed speed.
    EXPECT_GT(x, 1.0f);
    EXPECT_LT(x, 2.0f);
}

TEST(SmoothDamp, VectorConvergesAndNeverPassesTheTarget) {
    const glm::vec3 target(4, -2, 7);
    glm::vec3 x(0), v(0, 0, -20);  // initial velocity pointing away
    for (int i = 0; i < 600; ++i) {
        x = SmoothDamp(x, target, v, 0.25f, kStep);
        // Projects the offset from the target onto the line from the start, which is the origin.
        // Sideways motion from the initial velocity is allowed, but passing the target along that
        // line is not.
        ASSERT_LE(glm::dot(target - glm::vec3(0), x - target), 0.0f);
    }
    ExpectNear(x, target, 1e-3f);
    // Big steps land on the target, they do not swing past it.
    glm::vec3 y(0), w(0);
    // Each step is ten times the smoothing time, where a simple integration would swing back and
    // forth.
    for (int i = 0; i < 20; ++i) y = SmoothDamp(y, target, w, 0.1f, 1.0f);
    ExpectNear(y, target, 1e-4f);
}

TEST(SmoothDamp, AngleTakesTheShortWayRound) {
    float angle = 350, v = 0;
    for (int i = 0; i < 300; ++i) {
        angle = SmoothDampAngle(angle, 10, v, 0.2f, kStep);
        // From 350 to 10 the short way is up by 20 degrees, so the angle climbs to 370 and is not
        // wrapped back. The long way would take it below 350.
        ASSERT_GE(angle, 350.0f) << "went the long way";
        ASSERT_LE(angle, 370.0f) << "passed the target";
    }
    // 370 and 10 are the same direction, so the comparison has to go through DeltaAngle.
    EXPECT_NEAR(DeltaAngle(angle, 10), 0.0f, 1e-3f);
}

// ---- Stepping towards ----

TEST(MoveTowards, StepsByTheLimitAndLandsExactly) {
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    // A full step would reach 1.2, so the result is the target itself, which allows an exact
    // comparison.
    EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_EQ(MoveTowards(0.0f, -1.0f, 0.3f), -0.3f);
    const glm::vec3 target(3, 0, 4);
    // The distance is 5, so a step of 1 covers a fifth of the way: (3, 0, 4) / 5 = (0.6, 0, 0.8).
    ExpectNear(MoveTowards(glm::vec3(0), target, 1.0f), glm::vec3(0.6f, 0, 0.8f));
    EXPECT_EQ(MoveTowards(glm::vec3(2.9f, 0, 4), target, 1.0f), target);
    // The distance is zero here, and dividing by it to get a direction would give NaN.
    EXPECT_EQ(MoveTowards(target, target, 1.0f), target);
}

TEST(MoveTowards, AngleWrapsAroundAndStopsOnTheTarget) {
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Only 15 degrees remain, less than the limit of 30, so the target comes back as it was
    // written: 10, not 370.
    EXPECT_EQ(MoveTowardsAngle(355, 10, 30), 10);
    EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
}

TEST(RotateTowards, QuaternionStepsByTheLimitAndStopsOnTheTarget) {
    const glm::quat to = Euler(0, 90, 0);
    glm::quat q(1, 0, 0, 0);
    for (int i = 1; i <= 12; ++i) {
        q = RotateTowards(q, to, 10.0f);
        ASSERT_TRUE(IsUnit(q));
        // After i steps the turn is 10 * i degrees until it reaches 90 at the ninth. The last
        // three steps check that it stays there.
        ASSERT_NEAR(Angle(glm::quat(1, 0, 0, 0), q), std::min(10.0f * i, 90.0f), 1e-3f);
        ASSERT_LE(Angle(q, to), std::max(0.0f, 90.0f - 10.0f * i) + 1e-3f);
    }
    // Exactly zero, because the final step returns the target and not a computed neighbour of it.
    EXPECT_EQ(Angle(q, to), 0.0f);
}

TEST(RotateTowards, QuaternionTakesTheShortWayAndHandlesOppositeSigns) {
    // -q is the same rotation: already there.
    const glm::quat a = Euler(10, 20, 30);
    EXPECT_EQ(Angle(RotateTowards(a, -a, 5.0f), a), 0.0f);
    // 350 degrees about Y is 10 the other way round.
    const glm::quat to = AngleAxis(350, kUp);
    const glm::quat step = RotateTowards(glm::quat(1, 0, 0, 0), to, 4.0f);
    EXPECT_NEAR(SignedAngle(kForward, step * kForward, kUp), -4.0f, 1e-3f);
    // Half a turn is reachable too.
    const glm::quat half = AngleAxis(180, kUp);
    // At half a turn both ways round are equally long, so only the size of the step is checked and
    // not its side.
    EXPECT_NEAR(Angle(RotateTowards(glm::quat(1, 0, 0, 0), half, 90.0f), glm::quat(1, 0, 0, 0)), 90.0f, 1e-3f);
}

TEST(RotateTowards, VectorTurnsAndScalesWithinItsLimits) {
    // The two limits work separately: the direction turns 30 of the 90 degrees, and the length
    // grows by 1 from 2 towards 5, giving 3.
    const glm::vec3 r = RotateTowards(glm::vec3(0, 0, 2), glm::vec3(5, 0, 0), 30 * Deg2Rad, 1.0f);
    EXPECT_NEAR(glm::length(r), 3.0f, 1e-5f);
    EXPECT_NEAR(Angle(kForward, r), 30.0f, 1e-3f);
    EXPECT_GT(r.x, 0.0f);
    // Close enough: lands exactly on the target.
    const glm::vec3 near = RotateTowards(glm::vec3(0, 0, 5), glm::vec3(5, 0, 0), 2.0f, 10.0f);
    ExpectNear(near, glm::vec3(5, 0, 0));
    // Opposite vectors still turn by the limit.
    const glm::vec3 opposite = RotateTowards(kForward, -kForward, 45 * Deg2Rad, 0.0f);
    EXPECT_NEAR(Angle(kForward, opposite), 45.0f, 1e-3f);
    // A negative limit turns away and stops pointing opposite.
    glm::vec3 away = glm::vec3(1, 0, 1);
    // The vector starts 45 degrees from +X and has 135 to go until it points the other way. At 30
    // per step it arrives on the fifth, and the remaining steps must not carry it past.
    for (int i = 0; i < 20; ++i) away = RotateTowards(away, glm::vec3(1, 0, 0), -30 * Deg2Rad, 0.0f);
    EXPECT_NEAR(Angle(away, glm::vec3(-1, 0, 0)), 0.0f, 1e-2f);
    // A zero vector grows straight towards the target.
    ExpectNear(RotateTowards(glm::vec3(0), glm::vec3(0, 0, 4), 0.1f, 1.0f), glm::vec3(0, 0, 1));
}

// ---- Rotations ----

TEST(LookRotation, ForwardIsExactAndUpStaysUp) {
    // The directions are deliberately not all of length 1, for example (-3, 0, 4), since the
    // function has to normalise them.
    const glm::vec3 forwards[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 4}, {1, 2, 3}, {0.3f, -5, 0.1f}};
    for (const glm::vec3& f : forwards) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y << "," << f.z);
        const glm::quat q = LookRotation(f);
        EXPECT_TRUE(IsUnit(q));
        ExpectNear(q * kForward, glm::normalize(f));
        const glm::vec3 up = q * kUp;
        EXPECT_GT(up.y, 0.0f);
        EXPECT_NEAR(glm::dot(up, glm::normalize(f)), 0.0f, 1e-5f);
        // Without roll the right axis stays level, so its y component is zero however steep the
        // forward direction is.
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f) << "rolled";
    }
    // Facing +X puts the right hand towards -Z.
    ExpectNear(LookRotation(kRight) * kRight, glm::vec3(0, 0, -1));
    // With +X given as up and already at right angles to forward, it is met exactly.
    ExpectNear(LookRotation(kForward, kRight) * kUp, kRight);
}

TEST(LookRotation, ZeroOrVerticalForwardsStayWellDefined) {
    const glm::quat identity(1, 0, 0, 0);
    // No direction to look along means no rotation, instead of NaN from normalising a zero vector.
    EXPECT_EQ(LookRotation(glm::vec3(0)), identity);
    // These directions are parallel to the default up, so up and forward give no right axis and a
    // fallback is needed. The tiny vector must still count as a direction and not as zero.
    for (const glm::vec3 f : {kUp, -kUp, glm::vec3(0, 1e-9f, 0)}) {
        const glm::quat q = LookRotation(f);
        ASSERT_TRUE(IsUnit(q));
        ExpectNear(q * kForward, glm::normalize(f));
        ExpectNear(q * kRight, kRight);  // keeps +X as right, like a pitch straight up or down
    }
    // Here the given up hint is the forward direction itself, so the fallback must work for any
    // parallel pair and not just for the vertical.
    const glm::quat sideways = LookRotation(kRight, kRight);
    EXPECT_TRUE(IsUnit(sideways));
    ExpectNear(sideways * kForward, kRight);
    // A zero up counts as world up.
    ExpectNear(LookRotation(kRight, glm::vec3(0)) * kUp, kUp);
}

// In a quaternion product the rightmost factor acts first, so the order is written as Y * X * Z.
TEST(Euler, AppliesZThenXThenY) {
    ExpectNear(Euler(0, 90, 0) * kForward, kRight);       // yaw right
    ExpectNear(Euler(90, 0, 0) * kForward, -kUp);         // positive x pitches down
    ExpectNear(Euler(0, 0, 90) * kRight, kUp);            // roll
    ExpectNear(Euler(0, 90, 90) * kRight, kUp);           // z first: the roll lifts +X, the yaw leaves it
    ExpectNear(Euler(90, 90, 0) * kForward, -kUp);        // x before y
    ExpectNear(Euler(30, 40, 50) * kForward,
               (AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward)) * kForward);
}

TEST(Euler, AnglesRoundTripIntoZeroTo360) {
    const float values[] = {0, 10, -10, 45, 89, -89, 135, 179, -179, 270, 359.5f};
    // x stays within 90 degrees of level. Beyond that, another set of three angles describes the
    // same rotation, and the original numbers could not be expected back.
    for (float x : {0.0f, 10.0f, -10.0f, 45.0f, 89.0f, -89.0f, 60.0f})
        for (float y : values)
            for (float z : values) {
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
                const glm::vec3 e = EulerAngles(Euler(x, y, z));
                for (int i = 0; i < 3; ++i) {
                    // Results lie from 0 up to but not including 360, so an input of -10 returns
                    // as 350. The DeltaAngle checks below treat the two as equal.
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                ASSERT_NEAR(DeltaAngle(e.x, x), 0.0f, 2e-3f);
                ASSERT_NEAR(DeltaAngle(e.y, y), 0.0f, 2e-3f);
                ASSERT_NEAR(DeltaAngle(e.z, z), 0.0f, 2e-3f);
            }
}

TEST(Euler, AnyRotationSurvivesTheRoundTripIncludingGimbalLock) {
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const glm::quat q = random.Rotation();
        // Compares the rebuilt rotation and not the three angles, because different angles can
        // stand for the same rotation.
        ASSERT_LT(Angle(Euler(EulerAngles(q)), q), 0.01f);
    }
    for (float x : {90.0f, -90.0f, 270.0f})
        for (float y : {0.0f, 30.0f, 200.0f})
            for (float z : {0.0f, 25.0f, -80.0f}) {
                // At x = 90 or -90, y and z turn about the same axis, so only their combination
                // can be recovered. EulerAngles puts it all into y and sets z to exactly 0: (90,
                // 30, 25) is the same rotation as (90, 5, 0).
                const glm::quat q = Euler(x, y, z);
                const glm::vec3 e = EulerAngles(q);
                EXPECT_EQ(e.z, 0.0f);
                EXPECT_LT(Angle(Euler(e), q), 0.01f) << x << "," << y << "," << z;
            }
    // Just short of the lock, y and z are ill-conditioned but must still rebuild the rotation.
    for (float x : {89.99f, 89.999f, 89.9995f, -89.999f, -89.9999f})
        for (float y = 0; y < 360; y += 17.3f)
            for (float z = 0; z < 360; z += 23.9f) {
                const glm::quat q = Euler(x, y, z);
                ASSERT_LT(Angle(Euler(EulerAngles(q)), q), 0.01f) << x << "," << y << "," << z;
            }
}

TEST(Rotation, AnglesBetweenRotationsAndVectors) {
    const glm::quat id(1, 0, 0, 0);
    EXPECT_NEAR(Angle(id, AngleAxis(30, kUp)), 30.0f, 1e-4f);
    // The two are 200 degrees apart one way and 160 the other, and Angle gives the shorter.
    EXPECT_NEAR(Angle(AngleAxis(-100, kRight), AngleAxis(100, kRight)), 160.0f, 1e-3f);
    EXPECT_EQ(Angle(id, -id), 0.0f);
    // An axis of length zero gives no rotation.
    EXPECT_EQ(AngleAxis(45, glm::vec3(0)), id);

    EXPECT_NEAR(Angle(kRight, kForward), 90.0f, 1e-5f);
    EXPECT_NEAR(Angle(kRight, -kRight), 180.0f, 1e-5f);
    // The angle to a zero vector is undefined, and 0 is returned in place of NaN.
    EXPECT_EQ(Angle(glm::vec3(0), kRight), 0.0f);
    // Small angles keep their precision (acos of the dot would give 0 here).
    EXPECT_NEAR(Angle(kRight, glm::vec3(1, 1e-4f, 0)), 1e-4f * Rad2Deg, 1e-7f);
    // The sign follows the axis in the third argument: about +Y, forward to right is positive, the
    // same sense as a positive yaw.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
}

TEST(Rotation, FromToRotationMapsOneDirectionOntoTheOther) {
    // Opposite pairs have no unique axis, and the last pair is so close to opposite that its cross
    // product is almost zero. Both have to give a proper rotation.
    const glm::vec3 pairs[][2] = {{kForward, kRight},       {kForward, kForward},     {kForward, -kForward},
                                  {kRight, -kRight},        {kUp, -kUp},             {{1, 2, 3}, {-2, 0.5f, 1}},
                                  {{1, 1, 0}, {-1, -1, 1e-6f}}};
    for (const auto& p : pairs) {
        const glm::quat q = FromToRotation(p[0], p[1]);
        ASSERT_TRUE(IsUnit(q));
        // Only the mapped direction is checked, since for opposite pairs several rotations are
        // right.
        ExpectNear(q * glm::normalize(p[0]), glm::normalize(p[1]), 1e-4f);
    }
    EXPECT_EQ(FromToRotation(glm::vec3(0), kUp), glm::quat(1, 0, 0, 0));
}

TEST(Rotation, BlendsStayNormalisedAndTakeTheShortWay) {
    const glm::quat id(1, 0, 0, 0);
    const glm::quat quarter = AngleAxis(90, kUp);
    EXPECT_NEAR(Angle(id, Slerp(id, quarter, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Angle(id, Slerp(id, quarter, 2.0f)), 90.0f, 1e-3f);             // clamped
    EXPECT_NEAR(Angle(id, SlerpUnclamped(id, quarter, 2.0f)), 180.0f, 1e-2f);   // extrapolated
    // The same target written as -q must give the same blend, not a long way round or a zero quaternion.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        EXPECT_LT(Angle(Lerp(id, -quarter, t), Lerp(id, quarter, t)), 1e-3f);
        EXPECT_LT(Angle(Slerp(id, -quarter, t), Slerp(id, quarter, t)), 1e-3f);
        EXPECT_TRUE(IsUnit(Lerp(id, -quarter, t)));
    }
    EXPECT_LT(Angle(Lerp(id, quarter, 1.0f), quarter), 1e-3f);
    // Between equal rotations the angle is zero, and the usual slerp formula would divide by its
    // sine.
    EXPECT_LT(Angle(Slerp(quarter, quarter, 0.3f), quarter), 1e-3f);
}

// ---- Scalars and vectors ----

TEST(Scalar, WrappingAndAngleHelpers) {
    struct Case { float actual, expected; };
    // Some rows in numbers: PingPong(4, 3) runs up to 3 and 1 back, giving 2. Repeat(-1e-9, 1)
    // would round up to 1, which is outside the range, so it must give 0. DeltaAngle(0, 540) is
    // 180 and not -180. LerpAngle(350, 10, 0.5) goes up to 360 without wrapping, and LerpAngle
    // clamps its t of 2 to 1, ending at -10.
    const Case cases[] = {
        {Repeat(-1, 3), 2},          {Repeat(7, 3), 1},           {Repeat(3, 3), 0},
        {Repeat(-1e-9f, 1), 0},      {Repeat(5, 0), 0},           {Repeat(5, -2), 0},
        {PingPong(4, 3), 2},         {PingPong(-1, 3), 1},        {PingPong(6, 3), 0},
        {PingPong(2, 0), 0},         {DeltaAngle(350, 10), 20},  {DeltaAngle(10, 350), -20},
        {DeltaAngle(0, 180), 180},   {DeltaAngle(0, 540), 180},   {DeltaAngle(720, 1), 1},
        {LerpAngle(350, 10, 0.5f), 360}, {LerpAngle(10, 350, 2), -10},
        {InverseLerp(10, 20, 15), 0.5f}, {InverseLerp(10, 20, 25), 1}, {InverseLerp(5, 5, 9), 0},
        {InverseLerp(20, 10, 12), 0.8f}, {SmoothStep(0, 10, 0.5f), 5}, {SmoothStep(0, 10, 0.25f), 1.5625f},
        {SmoothStep(2, 4, -1), 2},   {Sign(0), 1},                {Sign(-0.0f), 1},
        {Sign(-3), -1},              {Clamp01(1.5f), 1},          {Clamp01(-2), 0},
        {Lerp(2, 4, 1.5f), 4},       {LerpUnclamped(2, 4, 1.5f), 5},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(cases[i].actual, cases[i].expected, 1e-4f) << "case " << i;
    // The ends of a lerp are exact, whatever the numbers.
    EXPECT_EQ(Lerp(0.1f, 0.7f, 1.0f), 0.7f);
    // Computing a + (b - a) * t rounds the difference, so even at t = 1 it can miss b by a little.
    // The exact comparison rules that out.
    EXPECT_EQ(Lerp(-82.9911575f, 65.9206696f, 1.0f), 65.9206696f);
    EXPECT_EQ(Lerp(glm::vec3(0.1f), glm::vec3(0.7f), 1.0f), glm::vec3(0.7f));
}

TEST(Scalar, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // Half a unit at a million is a relative difference of 5e-7, which counts as equal. Near zero
    // a relative limit would shrink to nothing, so the rows below call for a small absolute one,
    // somewhere between 1e-7 and 1e-5.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Approximately(0.0f, 1e-5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(Vector, ProjectionsAndMagnitudeClamp) {
    // The normal has length 2, so it need not be normalised by the caller. Only the y part is
    // removed.
    ExpectNear(ProjectOnPlane(glm::vec3(3, 4, 5), glm::vec3(0, 2, 0)), glm::vec3(3, 0, 5));
    // A zero normal removes nothing, and projecting onto a zero vector below leaves nothing, so
    // the two parts still add up to the original vector.
    ExpectNear(ProjectOnPlane(glm::vec3(3, 4, 5), glm::vec3(0)), glm::vec3(3, 4, 5));
    ExpectNear(Project(glm::vec3(3, 4, 5), glm::vec3(0, 0, -7)), glm::vec3(0, 0, 5));
    ExpectNear(Project(glm::vec3(3, 4, 5), glm::vec3(0)), glm::vec3(0));
    // The length is 5 and the limit 2.5, so the vector is halved and keeps its direction.
    ExpectNear(ClampMagnitude(glm::vec3(3, 0, 4), 2.5f), glm::vec3(1.5f, 0, 2));
    ExpectNear(ClampMagnitude(glm::vec3(0.3f, 0, 0.4f), 2.5f), glm::vec3(0.3f, 0, 0.4f));
    // A negative limit counts as zero and must not flip the vector.
    ExpectNear(ClampMagnitude(glm::vec3(3, 0, 4), -1.0f), glm::vec3(0));
    const glm::vec2 blend = Lerp(glm::vec2(0, 10), glm::vec2(10, 0), 0.25f);
    EXPECT_NEAR(blend.x, 2.5f, 1e-6f);
    EXPECT_NEAR(blend.y, 7.5f, 1e-6f);
    // The clamped version stops at the end for t = 3, while the unclamped one below goes on
    // backwards for t = -1, from (0, 10) to (-10, 20).
    EXPECT_EQ(Lerp(glm::vec2(0, 10), glm::vec2(10, 0), 3.0f), glm::vec2(10, 0));
    EXPECT_EQ(LerpUnclamped(glm::vec2(0, 10), glm::vec2(10, 0), -1.0f), glm::vec2(-10, 20));
}

}  // namespace
}  // namespace Engine::Math
