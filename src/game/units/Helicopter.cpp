/*
 * While the helicopter flies, its loose pieces are kept inert and Shoot, called by the animation,
 * fires at a scattered point near the closest target. Die wakes the pieces and starts Fall. The
 * hull itself is moved by Fall frame by frame, not by physics.
 */
#include "game/units/Helicopter.h"

#include <algorithm>

#include "game/units/TriggerArea.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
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
    // The target can be gone by the time the animation calls; that shot is then dropped.
    if (!triggerArea || !triggerArea->IsHasTarget()) return;
    platform::Vector3 aim = triggerArea->NearestEnemyPos() +
                            5.0f * platform::Engine::Current()->random().InsideUnitSphere();
    FireThroughWeapons(aim, false);
}

void Helicopter::ReserveRoutines() {
    VehicleUnit::ReserveRoutines();
    ReserveRoutine(Fall());
}

void Helicopter::Die() {
    VehicleUnit::Die();
    for (platform::MeshCollider* p : parts)
        if (p) p->SetEnabled(true);
    for (platform::Rigidbody* r : rbs)
        if (r) r->SetKinematic(false);
    StartRoutine(Fall());
}

platform::Routine Helicopter::Fall() {
    platform::Transform& t = *transform();
    // The ground under the hull; the world's floor (0) when nothing lies below.
    float ground = 0;
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(t.position(), {0, -1, 0}, 200, kGroundMask, &hit))
        ground = hit.point.y;
    const float height = std::max(t.position().y - ground, 0.0f);
    const platform::Vector3 tilt = t.eulerAngles() + platform::Vector3(12, 0, 8);
    const platform::Quaternion from = t.rotation();
    const platform::Quaternion to = platform::EulerToQuaternion(tilt);
    float speed = 0;
    // A hull already at ground level skips the loop and keeps its rotation.
    while (t.position().y > ground) {
        co_await platform::NextFrame{};
        const float dt = platform::Engine::Current()->deltaTime();
        speed += kGravity * dt;
        platform::Vector3 p = t.position();
        // Stopping exactly at the ground ends the loop and makes the last value of done 1, so the
        // hull comes to rest at the full tilt.
        p.y = std::max(p.y - speed * dt, ground);
        t.SetPosition(p);
        // The tilt follows height lost, not time: falling from 10 above the ground, a hull now at
        // 4 has done 0.6 of its turn.
        const float done = height > 0 ? 1 - (p.y - ground) / height : 1;
        t.SetRotation(glm::slerp(from, to, done));
    }
}

}  // namespace game
