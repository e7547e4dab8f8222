#pragma once

#include "game/combat/EntityType.h"

namespace platform {
class GameObject;
}

namespace game {

// Everything that takes damage: it has a side and a point others aim at.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual EntityType entityType() const = 0;
    virtual platform::GameObject* Target() const = 0;
    virtual void GetDamage(int damagePoints) = 0;
    // A splash that hurt this entity throws it away from `explosion` (after the damage, so a
    // soldier killed by the blast flies as a ragdoll). Most kinds stand firm.
    virtual void PushFromExplosion(platform::GameObject* explosion) {}
};

// Everything a ram destroys on contact, whatever its health.
class ISmashable {
public:
    virtual ~ISmashable() = default;
    virtual void GetSmash() = 0;
};

}  // namespace game
