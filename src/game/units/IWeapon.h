#pragma once

#include <string>

#include "game/combat/EntityType.h"
#include "platform/core/Math.h"

namespace game {

// Something that fires projectiles from pool `poolName` at `targetPos`, hurting combatants of
// side `targetType` by `damagePoints` each.
class IWeapon {
public:
    virtual ~IWeapon() = default;
    virtual void Shoot(EntityType targetType, const std::string& poolName,
                       const platform::Vector3& targetPos, int damagePoints) = 0;
};

}  // namespace game
