#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// Switches a soldier between its animated figure and a ragdoll: every rigid body below it
// kinematic or simulated, every collider below it off or on.
//
// Put it on the ragdoll's own root, under the soldier: a collider on the soldier's object itself
// would be switched off with the ragdoll. The parts should be siblings (each holds a Collider and
// a Rigidbody and is joined to the others by joints), since a simulated part writes its pose to
// its transform and would drag any part below it. While the soldier lives its parts are parked:
// their bodies and joints are made once, when the controller is created, and take no part in
// the steps, so a death makes nothing and a living soldier costs the physics nothing.
//
// What the soldier wears or carries outside the parts (a cap, a helmet, armour, the gun: every
// mesh renderer under the soldier that is neither a part nor below one) rides on the part it is
// nearest to in the rest pose while the ragdoll is simulated, so it falls with the body instead
// of hanging where the soldier stood; the rest pose brings it back to its own place.
class RagdollController : public platform::Behaviour {
public:
    // The part the ragdoll hangs from (the hips); the soldier's death puff appears where it is.
    platform::Rigidbody* mainRb = nullptr;

    void Awake() override;
    // Puts the gear on its parts after the frame's physics has moved them.
    void LateUpdate() override;
    // True: the parts fall as physics moves them. False: they are kinematic, their capsules off,
    // and back in the pose they had when the controller was created.
    void ActivateRagdoll(bool flag);

    const std::vector<platform::Rigidbody*>& Rigidbodies() const { return rigidbodies; }
    const std::vector<platform::CapsuleCollider*>& CapsuleColliders() const {
        return capsuleColliders;
    }
    const std::vector<platform::Collider*>& Colliders() const { return colliders; }
    // The transforms that ride on the parts, and the part each rides on.
    size_t GearCount() const { return gear.size(); }
    const platform::Transform* GearAt(size_t i) const { return gear[i].object; }
    const platform::Rigidbody* GearPart(size_t i) const { return gear[i].part; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("mainRb", &RagdollController::mainRb);
    }

private:
    void CollectGear();

    struct RestPose {
        platform::Vector3 position;
        platform::Quaternion rotation;
    };
    std::vector<platform::Rigidbody*> rigidbodies;
    std::vector<platform::CapsuleCollider*> capsuleColliders;
    std::vector<platform::Collider*> colliders;  // every part's, capsules among them
    std::vector<RestPose> restPoses;             // local, one per rigid body
    struct Worn {
        platform::Transform* object;
        platform::Rigidbody* part;
        RestPose rest;    // local, as the prefab placed it
        RestPose onPart;  // in the part's frame (position unscaled), taken as the ragdoll starts
    };
    std::vector<Worn> gear;
    bool simulated = false;
};

}  // namespace game
