#include "game/player/GunHandler.h"

#include "game/flow/PauseManager.h"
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
    // Waits are in play time, and each shot waits out a pause first: the cycle stands where the
    // pause found it and goes on from there.
    while (true) {
        co_await WhilePaused();
        Distance();
        if (!tankGun || !CanFire() || !CheckDistance()) {
            co_await PlaySeconds(kBurstGap);
            continue;
        }
        FireAll(*tankGun, false);
        co_await PlaySeconds(tankGun->WeaponData().attackCooldown);

        co_await WhilePaused();
        if (IsSelfActive(machineGun) && CheckDistance()) {
            // Bursts go on even when the list empties: they fire nothing, but the waits pass.
            for (int burst = 0; burst < kBursts; ++burst) {
                co_await WhilePaused();
                FireAll(*machineGun, true);
                co_await PlaySeconds(kBurstGap);
            }
            co_await PlaySeconds(machineGun->WeaponData().attackCooldown);
        }

        co_await WhilePaused();
        if (IsSelfActive(ptrk) && CheckDistance()) {
            FireAll(*ptrk, true);
            co_await PlaySeconds(ptrk->WeaponData().attackCooldown);
        }
    }
}

}  // namespace game
