/*
 * Forwards static scene queries to the current PhysicsSystem, looked up anew on each call.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"

namespace platform {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, RaycastHit* hit) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // No system counts as a miss, and a miss leaves `hit` unwritten.
    return s && s->Raycast(origin, direction, maxDistance, layerMask, hit);
}

void Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                            std::vector<Collider*>& out) {
    // Cleared before the lookup, so a reused list keeps no old results when there is no system.
    out.clear();
    if (PhysicsSystem* s = PhysicsSystem::Current())
        s->OverlapSphere(center, radius, layerMask, out);
}

}  // namespace platform
