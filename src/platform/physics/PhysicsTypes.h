#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Plain data exchanged with PhysicsWorld. Units: metres, kilograms, seconds, radians. Every pose
// is in world space unless a field says otherwise.
namespace platform::physics {

// Handle of a body. It carries a generation, so once its body is destroyed the handle stays
// refused even after the slot is reused. Value 0 never names a body.
struct BodyId {
    uint32_t value = 0;

    constexpr bool IsNull() const { return value == 0; }
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr auto operator<=>(BodyId, BodyId) = default;
};

// Handle of a joint between two bodies; same stale-handle rules as BodyId.
struct ConstraintId {
    uint32_t value = 0;

    constexpr bool IsNull() const { return value == 0; }
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr auto operator<=>(ConstraintId, ConstraintId) = default;
};

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

enum class MotionType : uint8_t {
    Static,     // never moves by itself; SetPose teleports it
    Kinematic,  // moved by the game (SetPose / MoveKinematic); pushes dynamic bodies
    Dynamic,    // moved by the simulation: gravity, forces, contacts, joints
};

enum class ShapeType : uint8_t { Sphere, Box, Capsule, Mesh };

// Shape in the body's local frame. `center` offsets the shape from the body's position; it is
// scaled with the body and rotated with it. A dynamic body's centre of mass is the shape centre,
// so the body turns about that point.
//
// Scale rules (the body's scale s, absolute values):
//   Box:     size * s per axis.
//   Sphere:  radius * max(sx, sy, sz).
//   Capsule: radius * max(sx, sz), height * sy; when the scaled height is below twice the
//            scaled radius the capsule is a sphere of that radius.
//   Mesh:    every vertex * s (non-uniform allowed).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    float radius = 0.5f;   // sphere, capsule; > 0
    float height = 2.0f;   // capsule, tip to tip along local Y
    glm::vec3 size{1.0f};  // box, full edge lengths; each > 0
    // Triangle mesh, copied at creation (the spans need not outlive CreateBody).
    // Three indices per triangle. Both faces of a triangle collide.
    std::span<const glm::vec3> vertices;
    std::span<const uint32_t> indices;

    static ShapeDesc Sphere(float radius, glm::vec3 center = glm::vec3(0.0f)) {
        ShapeDesc s;
        s.type = ShapeType::Sphere;
        s.radius = radius;
        s.center = center;
        return s;
    }
    static ShapeDesc Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
        ShapeDesc s;
        s.type = ShapeType::Box;
        s.size = size;
        s.center = center;
        return s;
    }
    static ShapeDesc Capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f)) {
        ShapeDesc s;
        s.type = ShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        s.center = center;
        return s;
    }
    static ShapeDesc Mesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                          glm::vec3 center = glm::vec3(0.0f)) {
        ShapeDesc s;
        s.type = ShapeType::Mesh;
        s.vertices = vertices;
        s.indices = indices;
        s.center = center;
        return s;
    }
};

struct BodyDesc {
    ShapeDesc shape;
    MotionType motion = MotionType::Static;
    // Dynamic bodies only; must be > 0 for them. Inertia follows from the shape.
    float mass = 1.0f;
    // A trigger has no contact response: it only reports which solid bodies overlap it.
    bool trigger = false;
    // Pooled bodies are created disabled and enabled when taken from the pool.
    bool enabled = true;
    int layer = 0;  // 0..31
    bool useGravity = true;
    // Fraction of velocity lost per second, 0..1: v(t) = v0 * (1 - damping)^t.
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    // Freezes rotation about the WORLD axes x, y, z. A tank locks x and z to stay upright and
    // still turns about y.
    glm::bvec3 lockRotation{false, false, false};
    // Per contact the two bodies' values are multiplied.
    float friction = 0.5f;
    float restitution = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Handed back untouched in trigger events and query hits.
    uint64_t user = 0;
};

enum class ForceMode : uint8_t {
    Force,           // N (or N*m for torque), spread over the next Step
    Acceleration,    // m/s^2 (rad/s^2), spread over the next Step, ignores mass
    Impulse,         // N*s (N*m*s), changes velocity at once
    VelocityChange,  // m/s (rad/s), changes velocity at once, ignores mass
};

enum class TriggerEventKind : uint8_t { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerEventKind kind = TriggerEventKind::Enter;
    BodyId trigger;
    BodyId other;  // always a solid (non-trigger) body
    uint64_t triggerUser = 0;
    uint64_t otherUser = 0;
};

struct RayHit {
    BodyId body;
    uint64_t user = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, facing the ray's origin side of the surface
    float distance = 0.0f;   // from the origin along the normalised direction
};

// A hinge turns body b about one axis relative to body a. Pivots are in each body's local frame
// (metres from the body's position, in its rotated frame, scale not applied); axes likewise.
// With b null the hinge holds a to the world and pivotB / axisB are world-space.
struct HingeDesc {
    BodyId a;
    BodyId b;
    glm::vec3 pivotA{0.0f};
    glm::vec3 pivotB{0.0f};
    glm::vec3 axisA{0.0f, 0.0f, 1.0f};
    glm::vec3 axisB{0.0f, 0.0f, 1.0f};
    // Limits on b's rotation relative to a about axisA, right-handed, radians. With equal local
    // axes the angle is zero when both bodies have the same rotation.
    bool limited = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool collideConnected = false;
};

// A cone-twist joint (shoulder, hip, neck): b's twist axis stays within a cone of half-angle
// swingSpan around a's twist axis and twists at most +-twistSpan about it. Frames as in
// HingeDesc.
struct ConeTwistDesc {
    BodyId a;
    BodyId b;
    glm::vec3 pivotA{0.0f};
    glm::vec3 pivotB{0.0f};
    glm::vec3 twistAxisA{1.0f, 0.0f, 0.0f};
    glm::vec3 twistAxisB{1.0f, 0.0f, 0.0f};
    float swingSpan = 0.785398f;
    float twistSpan = 0.785398f;
    bool collideConnected = false;
};

}  // namespace platform::physics

template <>
struct std::hash<platform::physics::BodyId> {
    size_t operator()(platform::physics::BodyId id) const noexcept {
        return std::hash<uint32_t>{}(id.value);
    }
};
