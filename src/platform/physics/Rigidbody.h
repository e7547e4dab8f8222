#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class Collider;
using ForceMode = physics::ForceMode;

// Makes the collider on the same object move by the simulation (or, kinematic, by code).
// Settings made before the body exists apply when it is created.
class Rigidbody : public Component {
public:
    float mass = 1;  // kg
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;  // share of velocity lost per second, 0..1
    float angularDrag = 0.05f;
    bool freezeRotationX = false;  // world axes
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    ~Rigidbody() override;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& v);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void SetKinematic(bool kinematic);
    bool IsSleeping() const;
    void WakeUp();
    // Moves the body with its object now (teleport), e.g. right after a pooled object is placed.
    void SyncPose();
    void SetRotation(const Quaternion& q);

    template <class F>
    static void Reflect(F& f) {
        f.Field("mass", &Rigidbody::mass);
        f.Field("isKinematic", &Rigidbody::isKinematic);
        f.Field("useGravity", &Rigidbody::useGravity);
        f.Field("drag", &Rigidbody::drag);
        f.Field("angularDrag", &Rigidbody::angularDrag);
        f.Field("freezeRotationX", &Rigidbody::freezeRotationX);
        f.Field("freezeRotationY", &Rigidbody::freezeRotationY);
        f.Field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    }

    // The collider on the same object whose body this moves; null until that body is made.
    const Collider* attachedCollider() const { return collider; }

private:
    friend class PhysicsSystem;
    friend class Collider;
    Collider* collider = nullptr;  // set by the collider on the same object
    Vector3 pendingVelocity{0, 0, 0};
    bool hasPendingVelocity = false;
};

}  // namespace platform
