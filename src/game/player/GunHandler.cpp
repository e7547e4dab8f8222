/*
 * Runs the turret's firing as one routine, started on enable and stopped on disable. A pass
 * measures the distance to the nearest enemy, fires the main gun and waits out its cooldown, then
 * gives the machine gun and the third gun their turns. Since all three share this one sequence,
 * each gun's wait also delays the others. The rotater's target list decides whether there is
 * anything to fire at and supplies the position measured.
 */
#include "game/player/GunHandler.h"

#include "game/player/BallisticTankGun.h"
#include "game/player/PlayerController.h"
#include "game/player/TankGun.h"
#include "game/player/TowerRotater.h"
#include "platform/core/GameObject.h"

namespace game {

void GunHandler::Awake() {
    playerController = GetComponentInParent<PlayerController>();
    towerRotater = GetComponent<TowerRotater>();
}

void GunHandler::OnEnable() {
    shooting = StartRoutine(Shooting());
}

void GunHandler::OnDisable() {
    StopRoutine(shooting);
}

bool GunHandler::IsSelfActive(const TankGun* gun) {
    return gun && gun->gameObject()->activeSelf();
}

bool GunHandler::CanFire() const {
    bool listed = towerRotater && !towerRotater->Targets().empty();
    bool dead = playerController && playerController->State() == CharacterStates::Die;
    return listed && !dead;
}

float GunHandler::Distance() {
    // Infinity exceeds any finite radius, so with nothing listed the range test fails without a
    // check of its own.
    if (!towerRotater || towerRotater->Targets().empty())
        distanceToTarget = std::numeric_limits<float>::infinity();
    else
        distanceToTarget =
            platform::Distance(transform()->position(), towerRotater->NearestEnemyPos());
    return distanceToTarget;
}

float GunHandler::Range() const {
    return tankGun ? tankGun->WeaponData().attackRadius : TankWeaponData{}.attackRadius;
}

bool GunHandler::CheckDistance() {
    return Distance() <= Range();
}

void GunHandler::FireAll(TankGun& gun, bool checkEach) {
    int muzzles = static_cast<int>(gun.ShootPoints().size());
    for (int i = 0; i < muzzles; ++i)
        if (!checkEach || CanFire()) gun.InstantiateProjectile(i);
}

platform::Routine GunHandler::Shooting() {
    while (true) {
        Distance();
        // Without a main gun the other two stay silent as well. The wait in this branch lets an
        // idle loop yield; a bare continue would spin without ever suspending.
        if (!tankGun || !CanFire() || !CheckDistance()) {
            co_await platform::Seconds{kBurstGap};
            continue;
        }
        FireAll(*tankGun, false);
        co_await platform::Seconds{tankGun->WeaponData().attackCooldown};

        // The distance is measured anew because the enemy may have moved or gone during the main
        // gun's cooldown. A full turn takes 3 x 0.15 = 0.45 s of bursts plus this gun's own
        // cooldown.
        if (IsSelfActive(machineGun) && CheckDistance()) {
            // Bursts go on even when the list empties: they fire nothing, but the waits pass.
            for (int burst = 0; burst < kBursts; ++burst) {
                FireAll(*machineGun, true);
                co_await platform::Seconds{kBurstGap};
            }
            co_await platform::Seconds{machineGun->WeaponData().attackCooldown};
        }

        if (IsSelfActive(ptrk) && CheckDistance()) {
            FireAll(*ptrk, true);
            co_await platform::Seconds{ptrk->WeaponData().attackCooldown};
        }
    }
}

}  // namespace game
