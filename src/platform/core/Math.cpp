/*
 * Converts between Euler degrees, quaternions and directions, and steps values, positions and
 * rotations towards a goal. Nothing here keeps state. Both Euler conversions rely on the same
 * product, yaw times pitch times roll, so changing the order in one breaks the round trip. The
 * steps limited by a maximum return the goal itself once it is within reach, so repeated calls
 * settle on it exactly.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which this brings back to
    // 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    Quaternion qx = glm::angleAxis(glm::radians(degrees.x), kRight);
    Quaternion qy = glm::angleAxis(glm::radians(degrees.y), kUp);
    Quaternion qz = glm::angleAxis(glm::radians(degrees.z), kForward);
    return qy * qx * qz;
}

Vector3 QuaternionToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]. Element (row 1, col 2) = -sin(pitch).
    float sinPitch = -m[2][1];
    // Rounding can push the entry just past 1, where asin gives NaN.
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Within about 0.26 degrees of vertical, cos(pitch) nearly vanishes from these entries and yaw
    // and roll can't be told apart. A pitch of 90 with yaw 30 and roll 10 comes back as yaw 20,
    // roll 0.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    float rl = glm::length(r);
    if (rl < 1e-6f) {
        // Looking straight up or down: pitch only.
        float pitch = f.y > 0 ? -90.0f : 90.0f;
        return EulerToQuaternion({pitch, 0, 0});
    }
    r /= rl;
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped; the cap keeps acos from giving NaN.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 1e-4f || angle <= maxDegrees) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0) return target;
    return current + d / len * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float YawTowards(const Vector3& from, const Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * kRad2Deg;
}

Quaternion TurnTowards(const Quaternion& from, const Quaternion& to, float t) {
    // lerp does not choose the shorter arc itself. Flipping the goal does, and keeps the blend
    // from reaching zero length.
    Quaternion goal = glm::dot(from, to) < 0 ? -to : to;
    return glm::normalize(glm::lerp(from, goal, Clamp01(t)));
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

int32_t GrowByPercent(int32_t value, int32_t percent) {
    // The 64-bit product cannot overflow. 7 grown by 50 percent is 7 + 350 / 100 = 10.
    const int64_t grown = int64_t{value} + int64_t{value} * percent / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(grown, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace platform
