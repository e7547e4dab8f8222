/*
 * Passes a shot on to the one selected gun, or logs a warning and fires nothing.
 */
#include "game/units/WeaponManager.h"

#include "game/units/BaseWeapon.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void WeaponManager::Shooting(EntityType targetType, const std::string& poolName,
                             const platform::Vector3& targetPos, int damagePoints) {
    // Both bounds are tested before the slot is read, since || stops at the first true test; with
    // two guns only 0 and 1 pass.
    if (currentWeaponIndex < 0 || currentWeaponIndex >= static_cast<int>(guns.size()) ||
        !guns[currentWeaponIndex]) {
        platform::Log::Warning("WeaponManager on '" + gameObject()->name + "' has no weapon " +
                               std::to_string(currentWeaponIndex));
        return;
    }
    guns[currentWeaponIndex]->Shoot(targetType, poolName, targetPos, damagePoints);
}

}  // namespace game
