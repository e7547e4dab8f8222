/*
 * Takes a projectile at a muzzle, aims it at the turret's nearest enemy, then plays the shot's
 * sound and raises OnShot. InstantiateProjectile leaves the muzzle check to TakeAtMuzzle, whose
 * null result makes Launch return before any sound or event.
 */
#include "game/player/TankGun.h"

#include "game/effects/AudioHandler.h"

#include "game/combat/Projectile.h"
#include "game/player/TowerRotater.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

const TankWeaponData& TankGun::WeaponData() const {
    static const TankWeaponData defaults;
    return weaponData ? *weaponData : defaults;
}

void TankGun::Start() {
    towerRotater = GetComponentInParent<TowerRotater>();
    OnGunActivated.Invoke(this);
}

void TankGun::Launch(Projectile* projectile) {
    if (!projectile) return;
    const TankWeaponData& data = WeaponData();
    // Covers a shot that comes before Start has found the rotater. If there is still none, the
    // gun's own position serves as the aim.
    if (!towerRotater) towerRotater = GetComponentInParent<TowerRotater>();
    platform::Vector3 aim =
        towerRotater ? towerRotater->NearestEnemyPos() : transform()->position();
    projectile->SetupProjectile(aim, EntityType::Enemy, data.projectilePoolName, data.damagePoints);
    if (AudioHandler* sound = AudioHandler::Instance()) sound->PlayEffect(data.shootSound);
    OnShot.Invoke();
}

void TankGun::InstantiateProjectile(int index) {
    Launch(TakeAtMuzzle<Projectile>(index));
}

}  // namespace game
