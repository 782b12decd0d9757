/*
 * Implements scalar, vector and rotation helpers as free functions that keep no state; the damping
 * velocity lives with the caller and is updated through a reference. Clamped blends limit t and
 * hand over to their unclamped twins, and the shorter damping overloads pass an infinite speed
 * limit to the full ones. Angle versions first turn the target into the nearest equivalent of the
 * current angle and then reuse the plain scalar code. LookRotation leans on FromToRotation for its
 * degenerate case, which in turn needs a perpendicular axis for opposite directions.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace Engine::Math {
namespace {

// Compared with squared lengths, so it treats vectors shorter than about 1e-10 as zero.
constexpr float kSmallSqr = 1e-20f;

// A unit vector at right angles to the unit vector v.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    // Picks an axis well away from v so the cross product cannot vanish: if |v.x| is 0.9 or more,
    // |v.y| is at most about 0.44. In both cases the cross product is longer than 0.4.
    const glm::vec3 a = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, a));
}

// The smoothing factor of the damped spring: a Taylor fit of exp(-omega * dt), stable at any dt.
float SpringDecay(float omega, float deltaTime) {
    // For x of 0 or more the divisor is at least 1, so the factor stays in (0, 1] however long the
    // frame. With x = 1 it is 1 / 2.715 = 0.3683, against exp(-1) = 0.3679.
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line. A tiny
    // negative value plus 360 can round to exactly 360, which the last test folds to 0.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f || d == 0.0f) d = 0.0f;  // also turns -0 into 0
    return d;
}

}  // namespace

// ---- Scalars ----

float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    // The relative part takes over once the larger magnitude passes about 0.95; below that the
    // fixed floor of about 9.5e-7 applies. For values near 1000 the tolerance is 0.001.
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                     std::numeric_limits<float>::epsilon() * 8.0f);
    return std::abs(b - a) < tolerance;
}

// std::lerp is exact at both ends and never leaves [a, b] for t in [0, 1].
float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }
float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    // Also works for a descending range: a = 10, b = 0 and value = 7.5 give -2.5 / -10 = 0.25.
    return Clamp01((value - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t² - 2t³ has zero slope at both ends. From 10 to 20 at t = 0.25 it gives 0.15625, so the
    // result is 11.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself lands on it exactly, without rounding. A negative maxDelta never
    // meets this test, so the step below then leads away from the target.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    // Written as a negation so that a NaN length is caught as well.
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike truncation, wraps negative input upwards: -30 with length 360 gives -30 + 360
    // = 330. Rounding can land just outside the range or on `length` itself; the clamp and the
    // next line keep the result below `length`.
    const float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
    return r >= length ? 0.0f : r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // One full bounce takes twice the length. With length 3, t = 4 stays 4 and gives 3 - |4 - 3| =
    // 2, already on the way back.
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 10 to 350 this gives 340, which becomes -20; from 350 to 10, -340 wraps to 20. Exactly
    // 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The target is restated as current + delta so the plain step takes the short way. From 350
    // towards 30 by 15, delta is 40 and the result is 365, not wrapped.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);
    // The speed limit below replaces `target`, but the arrival test must still measure against the
    // real one.
    const float originalTarget = target;
    // Limit how far the spring may pull in one go, so the speed stays near maxSpeed.
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    // With current 0, target 100, maxSpeed 10 and smoothTime 0.5, maxChange is 5, so change is -5
    // and the spring aims at 5 for this step. An infinite maxSpeed leaves the distance as it is.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    // temp must use the old velocity, before the next line overwrites it. From 0 to 10 at rest
    // with smoothTime 1 and deltaTime 0.5, omega is 2, decay 0.3683, change -10 and temp -10; the
    // velocity becomes 7.37 and the output 10 - 20 * 0.3683 = 2.63.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Arriving stops dead on the target instead of swinging past it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Reached when both comparisons agree: both true means a rise went above the target, both
        // false means a fall reached it or went below. Clearing the velocity keeps the next call
        // from carrying on past it.
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Going from 350 to 10 aims at 370, so the value moves on smoothly from `current` and may
    // leave [0, 360).
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                      deltaTime);
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// ---- Vectors ----

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Weighting both ends gives exactly b at t = 1, which a + (b - a) * t can miss through rounding.
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) { return a * (1.0f - t) + b * t; }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a * (1.0f - t) + b * t; }

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    const glm::vec3 delta = target - current;
    const float sqrDistance = glm::dot(delta, delta);
    // The sign is checked because squaring would hide it: a step of -5 must move away, not count
    // as a reach of 5. The zero test on its own also protects the division below when the step is
    // negative.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta) {
    const float currentLength = glm::length(current);
    const float targetLength = glm::length(target);
    // A vector this short has no usable direction to turn, so the move is a straight line limited
    // by maxMagnitudeDelta alone.
    if (currentLength < 1e-6f || targetLength < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);

    const glm::vec3 from = current / currentLength;
    const glm::vec3 to = target / targetLength;
    const float length = MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
    const float angle = std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to));  // [0, pi]
    // Turning away stops once the vector points exactly opposite.
    const float step = std::max(std::min(maxRadiansDelta, angle), angle - Pi);
    // The lower bound on step is negative: at an angle of 2.0, a request of -3 is held at 2.0 - Pi
    // = -1.14, which leaves the vectors exactly opposite. A step that covers the whole angle
    // returns the target direction itself, without rotation error.
    if (step >= angle) return to * length;
    if (step == 0.0f) return from * length;
    // Nearly opposite vectors have a cross product close to zero, which gives no reliable axis, so
    // any perpendicular one serves for the turn.
    const glm::vec3 axis = angle > Pi - 1e-5f ? AnyPerpendicular(from) : glm::normalize(glm::cross(from, to));
    return glm::normalize(glm::angleAxis(step, axis) * from) * length;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    glm::vec3 change = current - target;
    const float sqrChange = glm::dot(change, change);
    // Limits the length of the whole vector rather than each component, so the pull keeps its
    // direction. The length cannot be zero here, since its square exceeds maxChange squared.
    if (sqrChange > maxChange * maxChange) change = change / std::sqrt(sqrChange) * maxChange;
    const glm::vec3 limitedTarget = current - change;

    const glm::vec3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    glm::vec3 output = limitedTarget + (change + temp) * decay;

    // A positive dot product means the output lies beyond the target as seen from `current`: going
    // from x = 0 to 10 and reaching 10.2 gives 10 * 0.2 = 2. Motion sideways to that line does not
    // count as passing.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = glm::vec3(0);
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    maxLength = std::max(0.0f, maxLength);
    const float sqrLength = glm::dot(v, v);
    // A zero vector always returns here, so the division below never meets a zero length.
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    const float sqrLength = glm::dot(planeNormal, planeNormal);
    if (sqrLength < kSmallSqr) return v;
    // Dividing by the squared length is what allows a normal that is not unit. For v = (3, 4, 0)
    // and normal (0, 2, 0) the factor is 8 / 4 = 2, which removes (0, 4, 0) and leaves (3, 0, 0).
    // Project returns the removed part, so the two add up to v.
    return v - planeNormal * (glm::dot(v, planeNormal) / sqrLength);
}

glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < kSmallSqr) return glm::vec3(0);
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

// atan2 of |cross| and dot keeps small angles precise where acos of the dot would not.
float Angle(const glm::vec3& from, const glm::vec3& to) {
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    // Exactly opposite vectors have a zero cross product, and Sign gives 1 for 0, so they yield
    // +180 for whatever axis is passed.
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

// ---- Rotations ----

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < kSmallSqr) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 u = glm::dot(up, up) < kSmallSqr ? glm::vec3(0, 1, 0) : glm::normalize(up);
    // The order matters: up Y crossed with forward Z gives +X, the engine's right. Swapping them
    // would mirror the basis, which no quaternion can represent.
    glm::vec3 right = glm::cross(u, f);
    if (glm::dot(right, right) < 1e-10f) {
        // Looking straight along up: pretend up was tilted back so that right stays continuous.
        const glm::vec3 tilted = FromToRotation(glm::vec3(0, 1, 0), u) * glm::vec3(0, 0, -Sign(glm::dot(f, u)));
        // With forward and up both +Y, tilted is (0, 0, -1) and the cross product is +X; with
        // forward -Y, tilted is (0, 0, 1) and it is +X again.
        right = glm::cross(tilted, f);
    }
    right = glm::normalize(right);
    // The given up need not be at right angles to forward, so it is rebuilt here. The matrix
    // columns are the images of X, Y and Z.
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    if (glm::dot(axis, axis) < kSmallSqr) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    if (glm::dot(from, from) < kSmallSqr || glm::dot(to, to) < kSmallSqr) return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = glm::normalize(from);
    const glm::vec3 b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-7f) return glm::quat(1, 0, 0, 0);
    // For opposite directions both 1 + d and the cross product below approach zero, so normalising
    // would fail; a half turn about any perpendicular axis does the job.
    if (d <= -1.0f + 1e-6f) return glm::angleAxis(Pi, AnyPerpendicular(a));
    const glm::vec3 c = glm::cross(a, b);
    // 1 + cos and the cross product of length sin are the half angle's cosine and sine, both
    // scaled by twice that cosine, so normalising gives the rotation without trigonometry. At 90
    // degrees, w = 1 with a unit axis becomes 0.707 and 0.707.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat Euler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * Deg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(degrees.y * Deg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(degrees.z * Deg2Rad, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }

glm::vec3 EulerAngles(const glm::quat& rotation) {
    const float n = glm::length(rotation);
    // Catches a NaN length too. The matrix terms below hold only for a unit quaternion, hence the
    // division.
    if (!(n > 0.0f)) return glm::vec3(0);
    const glm::quat q = rotation / n;
    // Entries (row, column) of the matrix Ry * Rx * Rz.
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);

    // m10 and m11 are cos x times the sine and cosine of z, and m12 is -sin x. The root is never
    // negative, so x comes out between -90 and 90 degrees.
    const float cosX = std::sqrt(m10 * m10 + m11 * m11);
    const float x = std::atan2(-m12, cosX);
    float y, z;
    if (cosX > 1e-5f) {
        y = std::atan2(m02, m22);
        // z from what is left once y and x are undone: near gimbal lock y is imprecise, and reading
        // z off the matrix as well would double the error; this way the three still rebuild q.
        const glm::quat left = glm::conjugate(glm::angleAxis(y, glm::vec3(0, 1, 0)) *
                                              glm::angleAxis(x, glm::vec3(1, 0, 0))) * q;
        // `left` is a pure turn about Z, with z and w the sine and cosine of half its angle, so
        // the arctangent is doubled.
        z = 2.0f * std::atan2(left.z, left.w);
    } else {
        // Gimbal lock: y and z turn about the same axis; keep it all in y.
        y = std::atan2(-m20, m00);
        // With z held at 0, m20 is -sin y and m00 is cos y, so y can still be read from them. m02
        // and m22, used in the other branch, both shrink to nothing along with cos x.
        z = 0.0f;
    }
    return {WrapDegrees(x * Rad2Deg), WrapDegrees(y * Rad2Deg), WrapDegrees(z * Rad2Deg)};
}

// The relative rotation's half angle from atan2, which stays precise near 0 unlike acos(dot).
float Angle(const glm::quat& a, const glm::quat& b) {
    const glm::quat r = glm::conjugate(a) * b;
    // The absolute value treats r and -r, the same rotation, alike and keeps the result at 180 or
    // below.
    return 2.0f * std::atan2(glm::length(glm::vec3(r.x, r.y, r.z)), std::abs(r.w)) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return glm::normalize(to);
    // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit gives a
    // negative t, which turns away from `to`. The zero test above protects the division.
    const float t = std::min(1.0f, maxDegreesDelta / angle);
    if (t >= 1.0f) return glm::normalize(to);
    return SlerpUnclamped(from, to, t);
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

glm::quat LerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    // q and -q are the same rotation: blend towards the one in a's hemisphere.
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    const glm::quat q = a * (1.0f - t) + target * t;
    const float n = glm::length(q);
    // For unit inputs and t in [0, 1] the blend is at least about 0.7 long, because target is in
    // a's hemisphere. The test is for a blend that cancels out or has a NaN length.
    if (!(n > 1e-12f)) return glm::normalize(a);
    return q / n;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    float d = glm::dot(a, b);
    glm::quat target = b;
    if (d < 0.0f) {
        // The dot product is negated together with the quaternion, so theta below stays within 90
        // degrees and the blend takes the shorter way.
        target = -b;
        d = -d;
    }
    if (d > 0.9995f) return LerpUnclamped(a, target, t);  // nearly equal: sin(theta) would lose precision
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. For rotations 90 degrees apart theta
    // is 45 degrees, and t = 1/3 gives sin 30 / sin 45 = 0.707 and sin 15 / sin 45 = 0.366, a turn
    // of exactly 30 degrees.
    const glm::quat q = a * (std::sin((1.0f - t) * theta) / s) + target * (std::sin(t * theta) / s);
    return glm::normalize(q);
}

}  // namespace Engine::Math
