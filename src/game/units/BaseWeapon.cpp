/*
 * Turns one call into a volley: Start gathers the muzzles, and Shoot takes a pooled shot at each
 * and sets it up with the same point, side and damage. SetTargetForRocket only stores a scattered
 * impact point; Shoot does not read it and uses the point it is given.
 */
#include "game/units/BaseWeapon.h"

#include "game/combat/Projectile.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void BaseWeapon::Start() {
    pauseManager = PauseManager::Instance();
    shootPoints.clear();
    gameObject()->GetComponentsInChildren(shootPoints);
}

game::Projectile* BaseWeapon::Projectile(const std::string& poolName, const ShootPoint& point) {
    return game::Projectile::TakeShot(poolName, *point.transform(), *gameObject());
}

void BaseWeapon::Shoot(EntityType targetType, const std::string& poolName,
                       const platform::Vector3& targetPos, int damagePoints) {
    const PauseManager* pm = pauseManager ? pauseManager : PauseManager::Instance();
    for (ShootPoint* point : shootPoints) {
        if (pm && pm->IsPaused()) return;
        game::Projectile* p = Projectile(poolName, *point);
        // A muzzle that gets no projectile is skipped, and the others still fire.
        if (!p) continue;
        p->SetupProjectile(targetPos, targetType, poolName, damagePoints);
    }
}

void BaseWeapon::SetTargetForRocket(const platform::Vector3& target, float radius) {
    platform::Vector3 r = platform::Engine::Current()->random().InsideUnitSphere();
    // With radius 4, a sample of (0.5, 0.9, -0.25) around (10, 3, 20) gives (12, 0, 19).
    targetPosition = {target.x + r.x * radius, 0, target.z + r.z * radius};
}

}  // namespace game
