/*
 * Turns collider primitives into world-space shapes and answers ray, point and segment queries
 * against them. PlaceShape fixes a shape's pose, and RayShape and PointDistance then pick the
 * formula by kind. RayShape calls PointDistance first, because the ray helpers rely on the origin
 * being outside the inflated shape. Boxes are handled in their own frame, so the ray is rotated in
 * and the normal rotated back out. Nothing is kept between calls, and a ray test writes its hit
 * only when it succeeds.
 */
#include "platform/physics/detail/ShapeMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {

// A capsule's thinnest half size is its radius whatever its length, since its caps and its side
// share that radius. Only a box has to compare its three sides.
float ColliderShape::MinHalfSize() const {
    switch (kind) {
        case Kind::Box: return std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
        case Kind::Sphere:
        case Kind::Capsule: return radius;
    }
    return radius;
}

}  // namespace Engine

namespace Engine::detail {

namespace {

// Direction components and squared lengths at or near this size count as zero, which keeps the
// divisions below from blowing up.
constexpr float kEpsilon = 1e-7f;

glm::vec3 Axis(int axis) {
    glm::vec3 a(0);
    a[axis] = 1;
    return a;
}

// Ray against an axis-aligned box around the origin, ray outside it. Enter distance and normal.
bool RayAabb(const glm::vec3& o, const glm::vec3& d, const glm::vec3& he, float maxT, ShapeHit& hit) {
    float tMin = 0, tMax = maxT;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it either stays between them
        // all the way or misses the box. Dividing by d[i] here would give infinities or NaN.
        if (std::abs(d[i]) < kEpsilon) {
            if (o[i] < -he[i] || o[i] > he[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        // With o = -3, d = 1 and he = 1 on this axis, t1 = 2 and t2 = 4, and the normal points to
        // the negative side.
        float t1 = (-he[i] - o[i]) * inv;
        float t2 = (he[i] - o[i]) * inv;
        float sign = -1;  // entering through the minimum face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The ray is inside the box once it has passed the entry face of every axis, so the latest
        // entry is the hit and its axis gives the normal.
        if (t1 > tMin) {
            tMin = t1;
            enterAxis = i;
            enterSign = sign;
        }
        // tMax starts at maxT and shrinks to the earliest exit. A box that lies behind the ray
        // gives a negative exit, below tMin's 0, and is rejected with the misses.
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    if (enterAxis < 0) return false;  // started inside
    hit.t = tMin;
    hit.normal = Axis(enterAxis) * enterSign;
    return true;
}

bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float maxT, ShapeHit& hit) {
    const glm::vec3 m = o - c;
    // For a unit direction the hit solves t² + 2bt + cc = 0. From 5 units away, aimed at the
    // centre of a sphere of radius 1, cc = 24, b = -5 and disc = 1, so t = 4.
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0) return false;  // inside
    const float b = glm::dot(m, d);
    if (b > 0) return false;  // pointing away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxT) return false;
    // Outside the sphere and heading towards it, the nearer root cannot be negative except by
    // rounding, which this removes.
    hit.t = std::max(t, 0.0f);
    hit.normal = glm::normalize(o + d * hit.t - c);
    return true;
}

// Ray against a capsule (segment pa-pb, radius r), ray outside it.
bool RayCapsule(const glm::vec3& o, const glm::vec3& d, const glm::vec3& pa, const glm::vec3& pb, float r, float maxT,
                ShapeHit& hit) {
    bool found = false;
    ShapeHit best;
    best.t = maxT;
    const glm::vec3 ba = pb - pa;
    const float baba = glm::dot(ba, ba);
    // The curved side is tried first, then the two caps. When the ends coincide there is no axis
    // to measure against, and the caps alone form a sphere.
    if (baba > kEpsilon) {
        const glm::vec3 oa = o - pa;
        const float bard = glm::dot(ba, d);
        const float baoa = glm::dot(ba, oa);
        const float rdoa = glm::dot(d, oa);
        const float oaoa = glm::dot(oa, oa);
        // The terms are multiplied by baba to avoid normalising the axis. a nears zero as the ray
        // turns parallel to the axis, and then only a cap can be hit first.
        const float a = baba - bard * bard;
        const float b = baba * rdoa - baoa * bard;
        const float c = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = b * b - a * c;
        if (a > kEpsilon * baba && h >= 0) {
            const float t = (-b - std::sqrt(h)) / a;
            // y is the hit's position along the axis times the axis length, so 0 to baba spans the
            // segment. Hits beyond it lie on the endless cylinder and are left to the caps.
            const float y = baoa + t * bard;
            if (t >= 0 && t <= best.t && y > 0 && y < baba) {
                const glm::vec3 p = o + d * t;
                const glm::vec3 axisPoint = pa + ba * (y / baba);
                best.t = t;
                best.normal = glm::normalize(p - axisPoint);
                found = true;
            }
        }
    }
    ShapeHit cap;
    // best.t is the limit for each further test, so a cap replaces the current hit only when it is
    // at least as near.
    if (RaySphere(o, d, pa, r, best.t, cap) && cap.t <= best.t) {
        best = cap;
        found = true;
    }
    if (RaySphere(o, d, pb, r, best.t, cap) && cap.t <= best.t) {
        best = cap;
        found = true;
    }
    if (found) hit = best;
    return found;
}

float SegmentPointDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len = glm::dot(ab, ab);
    // A segment of almost no length is treated as the point a.
    float t = len > kEpsilon ? glm::dot(p - a, ab) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 q = a + ab * t;
    return glm::dot(p - q, p - q);
}

// Distance from a point (box frame) to an axis-aligned box around the origin; negative inside.
float BoxDistance(const glm::vec3& p, const glm::vec3& he) {
    // For he = (1, 1, 1), the point (3, 0, 0) gives q = (2, -1, -1) and distance 2. The point
    // (0.5, 0, 0) has no outside part, and the largest component gives -0.5, the depth to the
    // nearest face.
    const glm::vec3 q = glm::abs(p) - he;
    const glm::vec3 outside = glm::max(q, glm::vec3(0));
    return glm::length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

}  // namespace

WorldShape PlaceShape(const ColliderShape& shape, const glm::vec3& center, const glm::quat& rotation) {
    WorldShape w;
    w.kind = shape.kind;
    w.center = center;
    w.rotation = rotation;
    w.halfExtents = shape.halfExtents;
    w.radius = shape.radius;
    if (shape.kind == ColliderShape::Kind::Capsule) {
        // halfHeight reaches from the centre to a cap's centre, so the whole capsule extends one
        // radius further at each end.
        const glm::vec3 axis = rotation * Axis(shape.axis) * shape.halfHeight;
        w.p0 = center - axis;
        w.p1 = center + axis;
    } else {
        // Both ends are set to the centre so that they hold a defined position for the other kinds
        // too.
        w.p0 = w.p1 = center;
    }
    return w;
}

bool RayShape(const glm::vec3& origin, const glm::vec3& dir, const WorldShape& shape, float inflate, float maxT,
              ShapeHit& hit) {
    if (PointDistance(origin, shape) <= inflate) return false;  // starts inside
    switch (shape.kind) {
        case ColliderShape::Kind::Sphere:
            return RaySphere(origin, dir, shape.center, shape.radius + inflate, maxT, hit);
        case ColliderShape::Kind::Capsule:
            return RayCapsule(origin, dir, shape.p0, shape.p1, shape.radius + inflate, maxT, hit);
        case ColliderShape::Kind::Box: {
            const glm::quat inv = glm::inverse(shape.rotation);
            // Rotation keeps lengths, so d stays a unit vector and the t found in the box frame is
            // valid in the world.
            const glm::vec3 o = inv * (origin - shape.center);
            const glm::vec3 d = inv * dir;
            const glm::vec3& he = shape.halfExtents;
            bool found = false;
            ShapeHit best;
            best.t = maxT;
            ShapeHit h;
            if (inflate <= 0) {
                found = RayAabb(o, d, he, maxT, best);
            } else {
                // The box grown by a ball is the union of the box grown along each axis alone and
                // the capsules around its twelve edges.
                for (int axis = 0; axis < 3; ++axis) {
                    glm::vec3 grown = he;
                    grown[axis] += inflate;
                    if (RayAabb(o, d, grown, best.t, h) && h.t <= best.t) {
                        best = h;
                        found = true;
                    }
                }
                for (int axis = 0; axis < 3; ++axis) {
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    // The two low bits of corner choose the signs along u and v, giving the four
                    // edges parallel to axis. Corner 1, for example, is +u and -v. The edge
                    // capsules' caps also round off the box's corners.
                    for (int corner = 0; corner < 4; ++corner) {
                        glm::vec3 a(0);
                        a[u] = (corner & 1) ? he[u] : -he[u];
                        a[v] = (corner & 2) ? he[v] : -he[v];
                        glm::vec3 b = a;
                        a[axis] = -he[axis];
                        b[axis] = he[axis];
                        if (RayCapsule(o, d, a, b, inflate, best.t, h) && h.t <= best.t) {
                            best = h;
                            found = true;
                        }
                    }
                }
            }
            if (!found) return false;
            hit.t = best.t;
            // Normals need only the rotation, not the centre. Normalising again removes rounding
            // drift.
            hit.normal = glm::normalize(shape.rotation * best.normal);
            return true;
        }
    }
    return false;
}

float PointDistance(const glm::vec3& p, const WorldShape& shape) {
    switch (shape.kind) {
        case ColliderShape::Kind::Sphere: return glm::length(p - shape.center) - shape.radius;
        case ColliderShape::Kind::Capsule: return std::sqrt(SegmentPointDistanceSq(shape.p0, shape.p1, p)) - shape.radius;
        case ColliderShape::Kind::Box:
            return BoxDistance(glm::inverse(shape.rotation) * (p - shape.center), shape.halfExtents);
    }
    return 0;
}

// s and t are the fractions along the first and second segment. With (0,0,0)-(4,0,0) and
// (1,1,0)-(1,3,0), s = 0.25 and t = -0.5. t is clamped to 0, s stays 0.25, and the result is 1.
float SegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                     glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) {
        c1 = p1;
        c2 = p2;
        return glm::dot(c1 - c2, c1 - c2);
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and the steps below
            // find a matching t.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s has to be solved again for
            // that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

}  // namespace Engine::detail
