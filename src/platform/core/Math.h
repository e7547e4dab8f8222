#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// World axes: +Y up, +Z forward, +X right. Angles in degrees unless a name says radians.
// A yaw of 0 faces +Z and a yaw of 90 faces +X; a positive pitch tips the nose down.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kRight{1, 0, 0};

inline constexpr float kRad2Deg = 57.29578f;    // degrees per radian
inline constexpr float kDeg2Rad = 0.01745329f;  // radians per degree

// Euler angles (degrees) to a rotation, applied roll (Z) first, then pitch (X), then yaw (Y).
Quaternion EulerToQuaternion(const Vector3& degrees);
// The inverse of EulerToQuaternion, each angle in [0, 360).
Vector3 QuaternionToEuler(const Quaternion& q);
// A rotation whose forward is `forward` and whose up leans towards `up`. A zero forward gives
// the identity; a forward parallel to `up` keeps the yaw at 0.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
// Rotates `from` towards `to` by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// The yaw in degrees that faces from `from` towards `to` on the ground plane (heights ignored);
// 0 when the two stand on one vertical line.
float YawTowards(const Vector3& from, const Vector3& to);
// A fraction `t` (clamped to 0..1) of the turn from `from` to `to`, the short way round: the
// normalised component blend that every turning part uses, so a turret and a bot given the same
// goal and rate turn alike.
Quaternion TurnTowards(const Quaternion& from, const Quaternion& to, float t);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Moves `current` towards `target` by at most maxDistance.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
float MoveTowards(float current, float target, float maxDelta);

// value + value * percent / 100 in integers, truncating; held at the int32 ends instead of
// wrapping (prices and stats that grow by a percentage at every upgrade).
int32_t GrowByPercent(int32_t value, int32_t percent);

inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float SqrDistance(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return glm::dot(d, d);
}
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);

}  // namespace platform
