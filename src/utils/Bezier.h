#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace Quillon {

// A chain of control points with tangent and twist handles, evaluated as cubic Bézier segments
// that give a position and an orientation. Segment i runs from point i to point i + 1, and with
// loop a closing segment runs from the last point to the first. Everything is in the object's space
// unless a name says world.
class Bezier : public Engine::Component {
public:
    struct Point {
        glm::vec3 position{0};
        glm::vec3 inTangentHandle{0, 0, -1};
        glm::vec3 inTangentTwistHandle{0, 1, -1};  // its offset from inTangentHandle is the incoming "up"
        glm::vec3 outTangentHandle{0, 0, 1};
        glm::vec3 outTangentTwistHandle{0, 1, 1};  // its offset from outTangentHandle is the outgoing "up"

        glm::vec3 InTangentPosition() const { return inTangentHandle; }
        glm::vec3 OutTangentPosition() const { return outTangentHandle; }
        // Looking along the outgoing handle, up towards its twist handle.
        glm::quat OutRotation() const;
        // Looking along the way into the point from its incoming handle.
        glm::quat InRotation() const;
    };

    // A new curve: points at (0, 0, 0) and (0, 0, 1), both with the handles of a point at the origin.
    std::vector<Point> controlPoints{Point{}, MakeSecondPoint()};
    bool loop = false;

    bool WantsFrameCalls() const override { return false; }

    int SegmentCount() const;

    // Placement (position, rotation, unit scale) on segment `index` at t in 0..1, in the curve's
    // space. False with the identity when there is no such segment.
    bool LocalEvaluate(int index, float t, glm::mat4& result) const;
    // The same in world space.
    bool Evaluate(int index, float t, glm::mat4& result) const;
    // Just the position of LocalEvaluate (the origin when there is no such segment).
    glm::vec3 LocalPosition(int index, float t) const;

    static glm::vec3 BezierPathCalculation(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                           const glm::vec3& p3, float t);

    // Sum over the segments of `res` chords each; 0 when res <= 0.
    float GetApproximateLength(int res) const;
    float GetApproximateSegmentLength(int index, int res) const;

    // `pointCount` world placements spread evenly by approximate length from the start to the end
    // (one point: the start). Empty without segments or with a count below 1.
    std::vector<glm::mat4> GetPoints(int pointCount, int res) const;
    // The segment holding the point `length` along the curve (clamped to the curve) and, in t, the
    // segment's parameter there, found on chords of `res` steps per segment. -1 without segments.
    int GetPoint(float length, float& t, int res) const;

private:
    static Point MakeSecondPoint() {
        Point p;
        p.position = glm::vec3(0, 0, 1);
        return p;
    }
};

}  // namespace Quillon
