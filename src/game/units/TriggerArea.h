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
// nearest. Dead bots leave the list the moment they die.
class TriggerArea : public platform::Behaviour {
public:
    TargetList<BaseEntity> targets;

    void Awake() override;
    // Leaving: every listed contact ends with the sphere (as each would leave one by one).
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
    void RemoveBotFromList(BaseEntity* baseBot);

    platform::SphereCollider* sphereCollider = nullptr;
    EntityType type = EntityType::Enemy;
};

}  // namespace game
