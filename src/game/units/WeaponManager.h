#pragma once

#include <string>
#include <vector>

#include "game/combat/EntityType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class BaseWeapon;

// A vehicle's weapon set. Only the weapon at currentWeaponIndex ever fires; nothing changes
// the index during play.
class WeaponManager : public platform::Behaviour {
public:
    std::vector<BaseWeapon*> guns;
    int currentWeaponIndex = 0;

    void Shooting(EntityType targetType, const std::string& poolName,
                  const platform::Vector3& targetPos, int damagePoints);

    template <class F>
    static void Reflect(F& f) {
        f.Field("guns", &WeaponManager::guns);
        f.Field("currentWeaponIndex", &WeaponManager::currentWeaponIndex);
    }
};

}  // namespace game
