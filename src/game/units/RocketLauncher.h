#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/units/BaseWeapon.h"

namespace game {

// The rocket launcher's weapon: a volley from every muzzle, paused or not, at the impact point
// SetTargetForRocket chose (the target passed to Shoot is not used). The ground marker hides
// when the first rocket of a volley lands: the count rises once per volley and falls once per
// rocket, so later rockets of the same volley take it below 0.
// Listens each rocket in flight's OnProjectileCollided, until it lands.
class RocketLauncher : public BaseWeapon {
public:
    void Shoot(EntityType targetType, const std::string& poolName,
               const platform::Vector3& targetPos, int damagePoints) override;
    int ProjectileCount() const { return projectileCount; }

    void OnDestroy() override;

    template <class F>
    static void Reflect(F& f) {
        BaseWeapon::Reflect(f);
    }

private:
    void OnRocketLanded(game::Projectile* rocket);

    int projectileCount = 0;  // volleys fired minus rockets landed
    // The subscription on each rocket in flight, so its handler can leave that rocket alone
    // once it lands and the pooled rocket no longer reports here.
    std::vector<std::pair<game::Projectile*, uint64_t>> landings;
};

}  // namespace game
