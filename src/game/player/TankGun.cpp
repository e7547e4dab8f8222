/*
 * Turns a muzzle index into a damaging shot: a projectile is taken at the muzzle, aimed through
 * the turret and given its damage, then sound, camera shake and OnShot follow. The damage carry
 * lives from shot to shot, and a missing projectile leaves it untouched.
 */
#include "game/player/TankGun.h"

#include <algorithm>
#include <cmath>

#include "game/effects/AudioHandler.h"

#include "game/camera/CameraShake.h"
#include "game/combat/Projectile.h"
#include "game/player/PlayerController.h"
#include "game/player/TowerRotater.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

namespace {
constexpr float kShotShakeSeconds = 0.18f;
}  // namespace

const TankWeaponData& TankGun::WeaponData() const {
    return *weaponData;
}

void TankGun::Start() {
    towerRotater = GetComponentInParent<TowerRotater>();
    player = GetComponentInParent<PlayerController>();
    OnGunActivated.Invoke(this);
}

void TankGun::Launch(Projectile* projectile) {
    if (!projectile) return;
    const TankWeaponData& data = WeaponData();
    if (!towerRotater) towerRotater = GetComponentInParent<TowerRotater>();
    platform::Vector3 aim =
        towerRotater ? towerRotater->NearestEnemyPos() : transform()->position();
    projectile->SetupProjectile(aim, EntityType::Enemy, data.projectilePoolName, ShotDamage());
    if (AudioHandler* sound = AudioHandler::Instance()) sound->PlayEffect(data.shootSound);
    if (data.shake > 0) CameraShake::Kick(data.shake, kShotShakeSeconds);
    OnShot.Invoke();
}

// With damagePoints 5 and a percent of 110 the exact damage is 5.5: this shot deals 5 and the next
// one 6.
int TankGun::ShotDamage() {
    const int percent = player ? player->DamagePoint() : PlayerStats::kBaseDamage;
    const double exact = WeaponData().damagePoints * percent / 100.0 + damageCarry;
    // The small addition lets a sum a hair below a whole number count as whole; the carry is then
    // held at zero or more.
    const int whole = static_cast<int>(std::floor(exact + 1e-9));
    damageCarry = std::max(0.0, exact - whole);
    return whole;
}

void TankGun::InstantiateProjectile(int index) {
    Launch(TakeAtMuzzle<Projectile>(index));
}

}  // namespace game
