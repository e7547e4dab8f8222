#pragma once

#include <vector>

#include "game/combat/EntityType.h"
#include "game/combat/TargetList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {
class SphereCollider;
}

namespace game {

class BaseEntity;

// A bot's sensing sphere: the opposing combatants inside it, in order of entry, and which is
// nearest. Dead bots leave the list the moment they die (ForgetDead).
class TriggerArea : public platform::Behaviour {
public:
    TargetList<BaseEntity> targets;

    // A combatant died: every sensing sphere it stands in drops it, one listing per trigger
    // pair, as a leave would. The spheres are found through the physics pairs of its own
    // colliders, so a sensing sphere keeps no subscription per listed combatant.
    static void ForgetDead(BaseEntity& dead);

    void Awake() override;
    // Leaving: every listed contact ends with the sphere.
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool IsHasTarget() const { return !targets.empty(); }
    // The aim point of the nearest listed combatant; the zero vector when none is listed.
    platform::Vector3 NearestEnemyPos() const;
    EntityType Type() const { return type; }
    platform::SphereCollider* Sphere() const { return sphereCollider; }

    template <class F>
    static void Reflect(F&) {}

private:
    BaseEntity* OpposingEntity(platform::Collider& other) const;

    platform::SphereCollider* sphereCollider = nullptr;
    EntityType type = EntityType::Enemy;
};

}  // namespace game
