#include "game/units/BaseWeapon.h"

#include "game/combat/Projectile.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void BaseWeapon::Start() {
    objectPool = platform::Engine::Current();
    pauseManager = PauseManager::Instance();
    shootPoints.clear();
    gameObject()->GetComponentsInChildren(shootPoints);
}

game::Projectile* BaseWeapon::Projectile(const std::string& poolName) {
    platform::Engine* pool = objectPool ? objectPool : platform::Engine::Current();
    platform::GameObject* o = pool->TakeFromPool(poolName, {0, 0, 0});
    if (!o) return nullptr;
    auto* p = o->GetComponent<game::Projectile>();
    if (!p) {
        platform::Log::Error("Pool '" + poolName + "' holds no projectile for '" +
                             gameObject()->name + "'");
        pool->ReleaseToPool(poolName, o);
    }
    return p;
}

void BaseWeapon::PlaceAt(game::Projectile& projectile, const ShootPoint& point) {
    const platform::Transform& muzzle = *point.transform();
    projectile.transform()->SetPositionAndRotation(muzzle.position(), muzzle.rotation());
}

void BaseWeapon::Shoot(EntityType targetType, const std::string& poolName,
                       const platform::Vector3& targetPos, int damagePoints) {
    const PauseManager* pm = pauseManager ? pauseManager : PauseManager::Instance();
    for (ShootPoint* point : shootPoints) {
        if (pm && pm->IsPaused()) return;
        game::Projectile* p = Projectile(poolName);
        if (!p) continue;
        PlaceAt(*p, *point);
        p->SetupProjectile(targetPos, targetType, poolName, damagePoints);
    }
}

void BaseWeapon::SetTargetForRocket(const platform::Vector3& target, float radius) {
    platform::Vector3 r = platform::Engine::Current()->random().InsideUnitSphere();
    targetPosition = {target.x + r.x * radius, 0, target.z + r.z * radius};
}

}  // namespace game
