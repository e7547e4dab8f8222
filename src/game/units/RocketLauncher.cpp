#include "game/units/RocketLauncher.h"

#include "game/combat/Projectile.h"
#include "platform/core/GameObject.h"

namespace game {

void RocketLauncher::Shoot(EntityType targetType, const std::string& poolName,
                           const platform::Vector3&, int damagePoints) {
    ++projectileCount;
    for (ShootPoint* point : shootPoints) {
        game::Projectile* rocket = Projectile(poolName, *point);
        if (!rocket) continue;
        // A handler that holds only `this` fits std::function's own storage: subscribing
        // per rocket reaches the heap only while the lists grow.
        uint64_t token = rocket->OnProjectileCollided.Subscribe(
            [this](game::Projectile* landed) { OnRocketLanded(landed); });
        landings.emplace_back(rocket, token);
        rocket->SetupProjectile(targetPosition, targetType, poolName, damagePoints);
    }
}

void RocketLauncher::OnRocketLanded(game::Projectile* rocket) {
    --projectileCount;
    if (projectileCount <= 0 && attackCanvas) attackCanvas->SetActive(false);
    for (size_t i = 0; i < landings.size(); ++i) {
        if (landings[i].first != rocket) continue;
        rocket->OnProjectileCollided.Unsubscribe(landings[i].second);
        landings[i] = landings.back();
        landings.pop_back();
        break;
    }
}

void RocketLauncher::OnDestroy() {
    // Rockets still in flight would call a launcher that is gone.
    for (auto& [rocket, token] : landings) rocket->OnProjectileCollided.Unsubscribe(token);
    landings.clear();
}

}  // namespace game
