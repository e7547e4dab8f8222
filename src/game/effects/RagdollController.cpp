/*
 * Switches a body between posed and simulated. Awake gathers the parts with their rest poses, the
 * colliders and the loose gear, then starts posed. ActivateRagdoll(true) notes where each piece of
 * gear sits on its nearest part and hands the parts to physics, after which LateUpdate carries the
 * gear along. ActivateRagdoll(false) puts parts and gear back into the local poses recorded
 * earlier.
 */
#include "game/effects/RagdollController.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void RagdollController::Awake() {
    rigidbodies.clear();
    capsuleColliders.clear();
    gameObject()->GetComponentsInChildren(rigidbodies, true);
    gameObject()->GetComponentsInChildren(capsuleColliders, true);
    colliders.clear();
    gameObject()->GetComponentsInChildren(colliders, true);
    // Kept in the same order as `rigidbodies`: ActivateRagdoll pairs the two by index.
    restPoses.clear();
    for (platform::Rigidbody* rb : rigidbodies) {
        const platform::Transform& t = *rb->transform();
        restPoses.push_back({t.localPosition(), t.localRotation()});
    }
    CollectGear();
    // Must follow the recording of rest poses and gear, since it writes both back.
    ActivateRagdoll(false);
    // Parked bodies now, in the rest pose, so the joints are made from it at the next step.
    if (platform::PhysicsSystem* physics = platform::PhysicsSystem::Current())
        for (platform::Collider* c : colliders) physics->PrepareBody(c);
}

void RagdollController::CollectGear() {
    gear.clear();
    if (rigidbodies.empty()) return;
    // Gear may hang beside this object rather than below it, so the search starts at the parent
    // when there is one.
    platform::Transform* soldier = transform()->parent() ? transform()->parent() : transform();
    std::vector<platform::MeshRenderer*> renderers;
    soldier->gameObject()->GetComponentsInChildren(renderers, true);
    for (platform::MeshRenderer* r : renderers) {
        platform::Transform* t = r->transform();
        bool onPart = false;
        for (platform::Rigidbody* rb : rigidbodies)
            onPart = onPart || t == rb->transform() || t->IsChildOf(rb->transform());
        // A renderer on or below a part already moves with it through the hierarchy and needs no
        // carrying.
        if (onPart) continue;
        platform::Rigidbody* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (platform::Rigidbody* rb : rigidbodies) {
            const float d = platform::Distance(t->position(), rb->transform()->position());
            if (d < best) best = d, nearest = rb;
        }
        gear.push_back({t, nearest, {t->localPosition(), t->localRotation()}, {}});
    }
}

void RagdollController::LateUpdate() {
    if (!simulated) return;
    for (const Worn& g : gear) {
        const platform::Transform& part = *g.part->transform();
        const platform::Quaternion turn = part.rotation();
        g.object->SetPositionAndRotation(part.position() + turn * g.onPart.position,
                                         turn * g.onPart.rotation);
    }
}

void RagdollController::ActivateRagdoll(bool flag) {
    // Offsets are taken only as the simulation begins; a repeated call with true keeps the first
    // ones.
    if (flag && !simulated) {
        // Where each piece of gear sits on its part now, while both still stand as they stood.
        for (Worn& g : gear) {
            const platform::Transform& part = *g.part->transform();
            // The inverse turn puts the offset into the part's own axes, and LateUpdate turns it
            // back. With an unturned part at (2, 0, 0) and gear at (2, 1, 0) the offset is (0, 1,
            // 0); once the part lies at (5, 0, 0), the gear goes to (5, 1, 0).
            const platform::Quaternion back = glm::inverse(part.rotation());
            g.onPart.position = back * (g.object->position() - part.position());
            g.onPart.rotation = back * g.object->rotation();
        }
    }
    if (!flag)
        for (const Worn& g : gear) {
            g.object->SetLocalPosition(g.rest.position);
            g.object->SetLocalRotation(g.rest.rotation);
        }
    simulated = flag;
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
