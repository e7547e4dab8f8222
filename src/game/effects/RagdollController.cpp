#include "game/effects/RagdollController.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

void RagdollController::Awake() {
    rigidbodies.clear();
    capsuleColliders.clear();
    gameObject()->GetComponentsInChildren(rigidbodies, true);
    gameObject()->GetComponentsInChildren(capsuleColliders, true);
    colliders.clear();
    gameObject()->GetComponentsInChildren(colliders, true);
    restPoses.clear();
    for (platform::Rigidbody* rb : rigidbodies) {
        const platform::Transform& t = *rb->transform();
        restPoses.push_back({t.localPosition(), t.localRotation()});
    }
    ActivateRagdoll(false);
    // Parked bodies now, in the rest pose, so the joints are made from it at the next step.
    if (platform::PhysicsSystem* physics = platform::PhysicsSystem::Current())
        for (platform::Collider* c : colliders) physics->PrepareBody(c);
}

void RagdollController::ActivateRagdoll(bool flag) {
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        platform::Rigidbody* rb = rigidbodies[i];
        rb->SetKinematic(!flag);
        if (flag) continue;
        // Nothing animates the parts back after a fall.
        platform::Transform& t = *rb->transform();
        t.SetLocalPosition(restPoses[i].position);
        t.SetLocalRotation(restPoses[i].rotation);
        rb->SyncPose();
    }
    for (platform::Collider* c : colliders) c->SetEnabled(flag);
}

}  // namespace game
