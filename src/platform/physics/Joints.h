#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class PhysicsSystem;
class Rigidbody;
namespace physics {
class PhysicsWorld;
}

// Holds the body of the Rigidbody on this object to `connectedBody`, or to the world when that
// is null.
//
// Bodies are made lazily at a physics step (a collider enabled for the first time has none
// before), so the joint is made at the first step at which both bodies exist, right before the
// world steps, from the poses they have then: that pose is the joint's rest pose. It is made
// again, from the poses of that moment, when either body is rebuilt, and it is removed while the
// joint is disabled. While either collider is disabled the joint stays but does not act.
//
// `connectedBody` must outlive the joint or be cleared first (the bodies of one ragdoll go
// together).
class Joint : public Behaviour {
public:
    Rigidbody* connectedBody = nullptr;
    Vector3 anchor{0, 0, 0};       // in this object's space, so it scales with the object
    bool enableCollision = false;  // whether the two joined bodies still touch each other

    // The joint exists in the physics world.
    bool IsCreated() const;
    // The anchor on this body and on the connected one (or its place in the world), world space,
    // now. They part only while the joint is strained, or before it is created.
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("connectedBody", &Joint::connectedBody);
        f.Field("anchor", &Joint::anchor);
        f.Field("enableCollision", &Joint::enableCollision);
    }

protected:
    // The rest pose in the bodies' own frames (metres, scale applied).
    struct Frames {
        physics::BodyId a;  // this object's body
        physics::BodyId b;  // null: the world
        Vector3 pivotA{0, 0, 0};
        Vector3 pivotB{0, 0, 0};  // in b's frame, or world space without b
        // Turns a direction in a's frame into b's frame (into world space without b).
        Quaternion aToB{1, 0, 0, 0};
    };
    virtual physics::ConstraintId Create(physics::PhysicsWorld& world, const Frames& frames) = 0;

private:
    void Refresh();
    void Remove();

    PhysicsSystem* system = nullptr;
    Rigidbody* ownBody = nullptr;  // the Rigidbody on this object (components live as long)
    Event<>::Token subscription = 0;
    physics::ConstraintId constraint;
    // What Refresh found the last time all stood: the body count of the system and the
    // connected body then. While both are unchanged the joint is as it was built.
    uint64_t checkedAtChanges = 0;
    const Rigidbody* checkedConnected = nullptr;
    uint32_t builtA = 0;
    uint32_t builtB = 0;
    Vector3 builtPivotB{0, 0, 0};
};

// Turns about one axis through the anchor, like a knee or a door.
class HingeJoint : public Joint {
public:
    Vector3 axis{1, 0, 0};  // in this object's space
    bool useLimits = false;
    // Degrees this body may turn about `axis` from the rest pose, right-handed, relative to the
    // connected body. min <= 0 <= max keeps the rest pose allowed.
    float minAngle = 0;
    float maxAngle = 0;

    template <class F>
    static void Reflect(F& f) {
        Joint::Reflect(f);
        f.Field("axis", &HingeJoint::axis);
        f.Field("useLimits", &HingeJoint::useLimits);
        f.Field("minAngle", &HingeJoint::minAngle);
        f.Field("maxAngle", &HingeJoint::maxAngle);
    }

protected:
    physics::ConstraintId Create(physics::PhysicsWorld& world, const Frames& frames) override;
};

// A ball joint with limits, like a shoulder, hip or neck: the body's twist axis stays within a
// cone around where it pointed at rest and twists at most twistSpan about it.
//
// The twist is counted from the pose in which the two bodies are turned alike about the twist
// axis. Bodies that rest turned alike (a ragdoll in its rest pose) twist from their rest; bodies
// resting turned apart about that axis are pulled to within twistSpan of turned alike.
class ConeTwistJoint : public Joint {
public:
    Vector3 twistAxis{0, -1, 0};  // in this object's space; along a limb that hangs down
    float swingSpan = 45;         // degrees, half-angle of the cone, 0..180
    float twistSpan = 45;         // degrees either way, 0..180

    template <class F>
    static void Reflect(F& f) {
        Joint::Reflect(f);
        f.Field("twistAxis", &ConeTwistJoint::twistAxis);
        f.Field("swingSpan", &ConeTwistJoint::swingSpan);
        f.Field("twistSpan", &ConeTwistJoint::twistSpan);
    }

protected:
    physics::ConstraintId Create(physics::PhysicsWorld& world, const Frames& frames) override;
};

}  // namespace platform
