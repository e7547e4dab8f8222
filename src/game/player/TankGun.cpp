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

platform::GameObject* TankGun::TakeAtMuzzle(int index) {
    if (index < 0 || index >= static_cast<int>(shootPoint.size()) || !shootPoint[index])
        return nullptr;
    const platform::Transform& muzzle = *shootPoint[index];
    return platform::Engine::Current()->TakeFromPool(WeaponData().projectilePoolName,
                                                     muzzle.position(), muzzle.rotation());
}

void TankGun::Launch(platform::GameObject* taken, Projectile* projectile) {
    if (!taken) return;
    const TankWeaponData& data = WeaponData();
    if (!projectile) {
        platform::Log::Error("Pool '" + data.projectilePoolName + "' holds no projectile for '" +
                             gameObject()->name + "'");
        platform::Engine::Current()->ReleaseToPool(data.projectilePoolName, taken);
        return;
    }
    if (!towerRotater) towerRotater = GetComponentInParent<TowerRotater>();
    platform::Vector3 aim =
        towerRotater ? towerRotater->NearestEnemyPos() : transform()->position();
    projectile->SetupProjectile(aim, EntityType::Enemy, data.projectilePoolName, data.damagePoints);
    if (AudioHandler* sound = AudioHandler::Instance()) sound->PlayEffect(data.shootSound);
}

void TankGun::InstantiateProjectile(int index) {
    platform::GameObject* taken = TakeAtMuzzle(index);
    Launch(taken, taken ? taken->GetComponent<Projectile>() : nullptr);
}

}  // namespace game
