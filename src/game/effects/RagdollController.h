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
class RagdollController : public platform::Behaviour {
public:
    // The part the ragdoll hangs from (the hips); the soldier's death puff appears where it is.
    platform::Rigidbody* mainRb = nullptr;

    void Awake() override;
    // True: the parts fall as physics moves them. False: they are kinematic, their capsules off,
    // and back in the pose they had when the controller was created.
    void ActivateRagdoll(bool flag);

    const std::vector<platform::Rigidbody*>& Rigidbodies() const { return rigidbodies; }
    const std::vector<platform::CapsuleCollider*>& CapsuleColliders() const {
        return capsuleColliders;
    }
    const std::vector<platform::Collider*>& Colliders() const { return colliders; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("mainRb", &RagdollController::mainRb);
    }

private:
    struct RestPose {
        platform::Vector3 position;
        platform::Quaternion rotation;
    };
    std::vector<platform::Rigidbody*> rigidbodies;
    std::vector<platform::CapsuleCollider*> capsuleColliders;
    std::vector<platform::Collider*> colliders;  // every part's, capsules among them
    std::vector<RestPose> restPoses;             // local, one per rigid body
};

}  // namespace game
