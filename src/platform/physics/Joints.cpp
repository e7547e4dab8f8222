#include "platform/physics/Joints.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using physics::BodyId;

namespace {

// The body a rigid body moves: that of the collider it is paired with, once made.
BodyId BodyOf(const Rigidbody* rb) {
    const Collider* collider = rb ? rb->attachedCollider() : nullptr;
    return collider ? BodyId{collider->Body()} : BodyId{};
}

Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

// The shortest turn from one unit vector to another, the frame the world carries a joint's axis
// from one body to the other with.
Quaternion Arc(const Vector3& from, const Vector3& to) {
    float d = glm::dot(from, to);
    if (d < -0.999999f) {
        Vector3 side = std::abs(from.x) < 0.9f ? kRight : kUp;
        return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(from, side)));
    }
    Vector3 c = glm::cross(from, to);
    return glm::normalize(Quaternion(1 + d, c.x, c.y, c.z));
}

}  // namespace

bool Joint::IsCreated() const {
    return system && constraint && system->world().IsValid(constraint);
}

Vector3 Joint::WorldAnchor() const {
    return transform()->TransformPoint(anchor);
}

Vector3 Joint::ConnectedWorldAnchor() const {
    if (!IsCreated()) return WorldAnchor();
    if (!connectedBody) return builtPivotB;
    const Transform& t = *connectedBody->transform();
    return t.position() + t.rotation() * builtPivotB;
}

void Joint::OnEnable() {
    if (!system) system = PhysicsSystem::Current();
    if (!system) {
        Log::Warning("Joint on '" + gameObject()->name + "': the scene has no physics");
        return;
    }
    if (!ownBody) ownBody = GetComponent<Rigidbody>();
    subscription = system->BodiesSynced.Subscribe(this, &Joint::Refresh);
}

void Joint::OnDisable() {
    if (!system) return;
    system->BodiesSynced.Unsubscribe(subscription);
    subscription = 0;
    Remove();
}

void Joint::Remove() {
    if (constraint) system->world().RemoveConstraint(constraint);  // refused when already gone
    constraint = {};
    builtA = builtB = 0;
}

void Joint::Refresh() {
    // Every step, for every joint: the common case (built, no body made or destroyed since)
    // costs a comparison.
    if (constraint && checkedAtChanges == system->BodyChanges() &&
        checkedConnected == connectedBody)
        return;
    physics::PhysicsWorld& world = system->world();
    if (!ownBody) ownBody = GetComponent<Rigidbody>();
    const BodyId a = BodyOf(ownBody);
    const BodyId b = BodyOf(connectedBody);
    const bool ready = a && (!connectedBody || b);
    if (ready && constraint && world.IsValid(constraint) && a.value == builtA &&
        b.value == builtB) {
        checkedAtChanges = system->BodyChanges();
        checkedConnected = connectedBody;
        return;
    }
    Remove();
    if (!ready) return;

    Frames f;
    f.a = a;
    f.b = b;
    Vector3 pa, pb;
    Quaternion qa, qb;
    world.GetPose(a, pa, qa);
    f.pivotA = anchor * transform()->lossyScale();
    const Vector3 pivot = pa + qa * f.pivotA;
    if (b) {
        world.GetPose(b, pb, qb);
        f.pivotB = glm::inverse(qb) * (pivot - pb);
        f.aToB = glm::inverse(qb) * qa;
    } else {
        f.pivotB = pivot;
        f.aToB = qa;
    }
    constraint = Create(world, f);
    if (!constraint) {
        Log::Warning("Joint on '" + gameObject()->name + "' could not be made");
        return;
    }
    builtA = a.value;
    builtB = b.value;
    builtPivotB = f.pivotB;
    checkedAtChanges = system->BodyChanges();
    checkedConnected = connectedBody;
}

physics::ConstraintId HingeJoint::Create(physics::PhysicsWorld& world, const Frames& f) {
    physics::HingeDesc d;
    d.a = f.a;
    d.b = f.b;
    d.pivotA = f.pivotA;
    d.pivotB = f.pivotB;
    d.axisA = UnitOr(axis, kRight);
    d.axisB = f.aToB * d.axisA;
    d.collideConnected = enableCollision;
    if (useLimits) {
        // The world counts the angle from b's frame carried to a along the shortest arc between
        // the two axes; at rest b already stands `rest` from there, so limits are shifted by it.
        Quaternion q = glm::inverse(f.aToB) * Arc(d.axisA, d.axisB);
        if (q.w < 0) q = -q;
        const float rest = 2 * std::atan2(glm::dot(Vector3(q.x, q.y, q.z), d.axisA), q.w);
        // This body turning one way is the connected body turning the other.
        d.limited = true;
        d.lowerAngle = rest - glm::radians(std::max(minAngle, maxAngle));
        d.upperAngle = rest - glm::radians(std::min(minAngle, maxAngle));
    }
    return world.AddHinge(d);
}

physics::ConstraintId ConeTwistJoint::Create(physics::PhysicsWorld& world, const Frames& f) {
    physics::ConeTwistDesc d;
    d.a = f.a;
    d.b = f.b;
    d.pivotA = f.pivotA;
    d.pivotB = f.pivotB;
    d.twistAxisA = UnitOr(twistAxis, kRight);
    d.twistAxisB = f.aToB * d.twistAxisA;
    d.swingSpan = glm::radians(std::clamp(swingSpan, 0.0f, 180.0f));
    d.twistSpan = glm::radians(std::clamp(twistSpan, 0.0f, 180.0f));
    d.collideConnected = enableCollision;
    return world.AddConeTwist(d);
}

}  // namespace platform
