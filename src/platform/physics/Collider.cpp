/*
 * Registers a collider with the physics system, which is looked up on enable until found and then
 * kept, so that disabling and destruction reach the same one.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {

void Collider::OnEnable() {
    if (!system) system = PhysicsSystem::Current();
    if (!system) {
        Log::Warning("Collider on '" + gameObject()->name + "': the scene has no physics");
        return;
    }
    system->Enable(this);
}

void Collider::OnDisable() {
    if (system) system->Disable(this);
}

Collider::~Collider() {
    if (system) system->Forget(this);
}

void Collider::ShapeChanged() {
    shapeDirty = true;
}

void Collider::MarkSynced() {
    syncedVersion = transform()->poseVersion();
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    // Current overlaps are ended before the body switches kind. Leave has to drop the pair from
    // the list it came from, or these loops would not finish.
    if (system && body) {
        while (!insideOf.empty()) system->Leave(insideOf.back(), this, true);
        while (!inside.empty()) system->Leave(this, inside.back(), true);
        system->world().SetTrigger(physics::BodyId{body}, value);
    }
}

}  // namespace platform
