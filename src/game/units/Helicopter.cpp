/*
 * Keeps the loose parts inert while the helicopter lives, with colliders off and bodies kinematic,
 * and hands them to physics once the base class has handled its death.
 */
#include "game/units/Helicopter.h"

#include "game/units/TriggerArea.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Helicopter::Awake() {
    VehicleUnit::Awake();
    for (platform::MeshCollider* p : parts)
        if (p) p->SetEnabled(false);
    for (platform::Rigidbody* r : rbs)
        if (r) r->SetKinematic(true);
}

void Helicopter::Shoot() {
    // The sphere can empty between the start of the attack animation and its firing moment.
    if (!triggerArea || !triggerArea->IsHasTarget()) return;
    // The scatter reaches up to 5 units in height too: a sample of (0.2, 0.4, -0.6) moves the aim
    // by (1, 2, -3).
    platform::Vector3 aim = triggerArea->NearestEnemyPos() +
                            5.0f * platform::Engine::Current()->random().InsideUnitSphere();
    FireThroughWeapons(aim, false);
}

void Helicopter::Die() {
    VehicleUnit::Die();
    for (platform::MeshCollider* p : parts)
        if (p) p->SetEnabled(true);
    for (platform::Rigidbody* r : rbs)
        if (r) r->SetKinematic(false);
}

}  // namespace game
