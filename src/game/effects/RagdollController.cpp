#include "game/effects/RagdollController.h"

#include "platform/core/GameObject.h"

namespace game {

void RagdollController::Awake() {
    rigidbodies.clear();
    capsuleColliders.clear();
    gameObject()->GetComponentsInChildren(rigidbodies, true);
    gameObject()->GetComponentsInChildren(capsuleColliders, true);
    restPoses.clear();
    for (platform::Rigidbody* rb : rigidbodies) {
        const platform::Transform& t = *rb->transform();
        restPoses.push_back({t.localPosition(), t.localRotation()});
    }
    ActivateRagdoll(false);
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
    for (platform::CapsuleCollider* c : capsuleColliders) c->SetEnabled(flag);
}

}  // namespace game
