#pragma once
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The engine's math conventions over glm. Y is up, +Z forward, +X right; a rotation's forward is
// rotation * (0, 0, 1). Angles are in degrees unless a parameter says radians. Rotations are unit
// quaternions; every function that returns one returns it normalised.
namespace Engine::Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// ---- Scalars ----

float Clamp(float value, float min, float max);
float Clamp01(float value);
// 1 for 0 and positive values, -1 for negative ones.
float Sign(float value);
// Equal within a small relative tolerance (and a few float epsilons near zero).
bool Approximately(float a, float b);

float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Hermite ease between from and to; t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// Steps current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);

// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shortest way round; t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards target (Game Programming Gems 4, 1.10). currentVelocity is
// carried from call to call by the caller. Never passes the target; a deltaTime of 0 or less
// changes nothing. smoothTime is held at 0.0001 or more, maxSpeed at 0 or more.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);
// SmoothDamp in degrees along the shortest way round.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);

// ---- Vectors ----

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
// Turns current towards target by at most maxRadiansDelta and changes its length towards target's
// by at most maxMagnitudeDelta. A negative angle turns away, up to pointing opposite.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                        float maxMagnitudeDelta);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float maxSpeed, float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                     float smoothTime, float deltaTime);
// v shortened to at most maxLength (a negative maximum counts as 0).
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
// v without its part along planeNormal (normal need not be unit; a zero normal returns v).
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
// v's part along onNormal (a zero onNormal returns zero).
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
// Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle in degrees, negative when the turn from -> to is clockwise seen from the tip of axis.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// ---- Rotations ----

// The rotation whose forward is `forward` and whose up is as near `up` as possible. A zero forward
// gives the identity; a forward parallel to up keeps +X as right (as if up were tilted back).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Rotation of `degrees` about axis (axis need not be unit; a zero axis gives the identity).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The shortest rotation taking direction from onto direction to (identity for a zero vector).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// Euler angles in degrees applied Z first, then X, then Y (q = qy * qx * qz).
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
// The inverse of Euler, each angle in [0, 360). With x at +-90 the roll is folded into y (z = 0).
glm::vec3 EulerAngles(const glm::quat& rotation);
// Angle in degrees between two rotations, [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
// Turns from towards to by at most maxDegreesDelta, never past to.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
// Normalised linear blend along the shorter way; Lerp clamps t to [0, 1].
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat LerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Spherical blend along the shorter way; Slerp clamps t to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);

}  // namespace Engine::Math
