/*
 * Evaluates a chain of cubic segments as positions, placement matrices and approximate arc
 * lengths. LocalEvaluate is the base of it all: LocalPosition takes the translation from its
 * matrix, and Evaluate moves that matrix into world space. The length methods add up straight
 * chords between LocalPosition samples, and GetPoint walks the same chords to turn a length back
 * into a segment and t. Nothing is cached, so edits to the control points show in the next call.
 */
#include "utils/Bezier.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Quillon {

glm::quat Bezier::Point::OutRotation() const {
    return Engine::Math::LookRotation(outTangentHandle - position, outTangentTwistHandle - outTangentHandle);
}

glm::quat Bezier::Point::InRotation() const {
    return Engine::Math::LookRotation(position - inTangentHandle, inTangentTwistHandle - inTangentHandle);
}

int Bezier::SegmentCount() const {
    const int n = static_cast<int>(controlPoints.size());
    if (n == 0) return 0;
    // Three points give 2 segments when open and 3 when looped; a single point gives 0 or 1.
    return loop ? n : n - 1;
}

glm::vec3 Bezier::BezierPathCalculation(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3, float t) {
    const float u = 1.0f - t;
    // The weights sum to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not clamped
    // here.
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

bool Bezier::LocalEvaluate(int index, float t, glm::mat4& result) const {
    result = glm::mat4(1.0f);
    if (index < 0 || index >= SegmentCount()) return false;
    const int n = static_cast<int>(controlPoints.size());
    const Point& a = controlPoints[static_cast<std::size_t>(index)];
    // The modulo only matters for the closing segment, where it wraps index n back to point 0.
    const Point& b = controlPoints[static_cast<std::size_t>((index + 1) % n)];
    const glm::vec3 position = BezierPathCalculation(a.position, a.outTangentHandle, b.inTangentHandle, b.position, t);
    // Orientation is blended between the two end rotations, not taken from the curve's direction
    // at t.
    const glm::quat rotation = Engine::Math::Lerp(a.OutRotation(), b.InRotation(), t);
    result = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return true;
}

bool Bezier::Evaluate(int index, float t, glm::mat4& result) const {
    const bool ok = LocalEvaluate(index, t, result);
    if (ok) result = transform().LocalToWorldMatrix() * result;
    return ok;
}

glm::vec3 Bezier::LocalPosition(int index, float t) const {
    glm::mat4 m;
    LocalEvaluate(index, t, m);
    return glm::vec3(m[3]);
}

float Bezier::GetApproximateSegmentLength(int index, int res) const {
    if (res <= 0) return 0.0f;
    float length = 0.0f;
    glm::vec3 previous = LocalPosition(index, 0.0f);
    for (int k = 0; k < res; ++k) {
        const glm::vec3 next = LocalPosition(index, static_cast<float>(k + 1) / static_cast<float>(res));
        length += glm::distance(previous, next);
        previous = next;
    }
    return length;
}

float Bezier::GetApproximateLength(int res) const {
    float length = 0.0f;
    for (int i = 0; i < SegmentCount(); ++i) length += GetApproximateSegmentLength(i, res);
    return length;
}

int Bezier::GetPoint(float length, float& t, int res) const {
    t = 0.0f;
    const int segments = SegmentCount();
    if (segments == 0) return -1;
    // GetPoints applies the same minimum when it measures the total, so both work on identical
    // chords.
    res = std::max(res, 1);
    float remaining = std::max(length, 0.0f);
    for (int i = 0; i < segments; ++i) {
        glm::vec3 previous = LocalPosition(i, 0.0f);
        for (int k = 0; k < res; ++k) {
            const float t1 = static_cast<float>(k + 1) / static_cast<float>(res);
            const glm::vec3 next = LocalPosition(i, t1);
            const float chord = glm::distance(previous, next);
            if (remaining <= chord) {
                // A zero chord gets here only with nothing remaining, and the test avoids 0 / 0.
                const float share = chord > 0.0f ? remaining / chord : 0.0f;
                // With res = 2, chords 2 and 3 and length 3.5, the second chord has 1.5 remaining,
                // so t = (1 + 0.5) / 2 = 0.75.
                t = (static_cast<float>(k) + share) / static_cast<float>(res);
                return i;
            }
            remaining -= chord;
            previous = next;
        }
    }
    t = 1.0f;  // past the end
    return segments - 1;
}

std::vector<glm::mat4> Bezier::GetPoints(int pointCount, int res) const {
    std::vector<glm::mat4> placements;
    if (pointCount < 1 || SegmentCount() == 0) return placements;
    const float total = GetApproximateLength(std::max(res, 1));
    placements.reserve(static_cast<std::size_t>(pointCount));
    for (int p = 0; p < pointCount; ++p) {
        // A total of 8 with 5 points gives 0, 2, 4, 6, 8. A single point is handled apart because
        // the divisor would be 0.
        const float along = pointCount == 1 ? 0.0f : total * static_cast<float>(p) / static_cast<float>(pointCount - 1);
        float t = 0.0f;
        const int segment = GetPoint(along, t, res);
        glm::mat4 m;
        Evaluate(segment, t, m);
        placements.push_back(m);
    }
    return placements;
}

}  // namespace Quillon
