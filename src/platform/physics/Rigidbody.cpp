#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

// A rigid body reaches the world through its collider's body.
namespace {
template <class F>
auto WithBody(const Rigidbody& rb, const Collider* c, F&& f) {
    PhysicsSystem* s = PhysicsSystem::Current();
    physics::BodyId id{c ? c->Body() : 0u};
    return f(s && id ? &s->world() : nullptr, id);
}
}  // namespace

Rigidbody::~Rigidbody() {
    // Components go in order; whichever of the pair goes first unlinks the other.
    if (collider && collider->rigidbody == this) collider->rigidbody = nullptr;
}

Vector3 Rigidbody::velocity() const {
    if (!collider || !collider->Body()) return hasPendingVelocity ? pendingVelocity : Vector3(0);
    return WithBody(*this, collider, [](physics::PhysicsWorld* w, physics::BodyId id) {
        return w ? w->GetLinearVelocity(id) : Vector3(0);
    });
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!collider || !collider->Body()) {
        pendingVelocity = v;
        hasPendingVelocity = true;
        return;
    }
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->SetLinearVelocity(id, v);
        return 0;
    });
}

Vector3 Rigidbody::angularVelocity() const {
    return WithBody(*this, collider, [](physics::PhysicsWorld* w, physics::BodyId id) {
        return w ? w->GetAngularVelocity(id) : Vector3(0);
    });
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->SetAngularVelocity(id, v);
        return 0;
    });
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!collider || !collider->Body()) {
        // A pooled object pushed right after its first take has no body until the next step:
        // the push becomes the velocity the body starts with. A force has no step to act in.
        if (mode == ForceMode::Impulse)
            SetVelocity(velocity() + force / std::max(mass, 1e-3f));
        else if (mode == ForceMode::VelocityChange)
            SetVelocity(velocity() + force);
        return;
    }
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->AddForce(id, force, mode);
        return 0;
    });
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->AddTorque(id, torque, mode);
        return 0;
    });
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->SetKinematic(id, kinematic);
        return 0;
    });
}

bool Rigidbody::IsSleeping() const {
    return WithBody(*this, collider, [](physics::PhysicsWorld* w, physics::BodyId id) {
        return w ? w->IsSleeping(id) : false;
    });
}

void Rigidbody::WakeUp() {
    WithBody(*this, collider, [](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->WakeUp(id);
        return 0;
    });
}

void Rigidbody::SyncPose() {
    // Placing a body stops it, with or without a body yet.
    hasPendingVelocity = false;
    const Transform& t = *transform();
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->SetPose(id, t.position(), t.rotation());
        return 0;
    });
    if (collider) collider->MarkSynced();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform()->SetRotation(q);
    Vector3 p = transform()->position();
    WithBody(*this, collider, [&](physics::PhysicsWorld* w, physics::BodyId id) {
        if (w) w->SetPose(id, p, q);
        return 0;
    });
    if (collider) collider->MarkSynced();
}

}  // namespace platform
