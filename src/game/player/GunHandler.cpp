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

void GunHandler::ReserveRoutines() {
    ReserveRoutine(Shooting(nullptr, 1), 3);
    ReserveRoutine(PlaySeconds(0), 3);
    ReserveRoutine(WhilePaused(), 3);
}

void GunHandler::OnEnable() {
    StopShooting();
    shooting[0] = StartRoutine(Shooting(tankGun, 1));
    shooting[1] = StartRoutine(Shooting(machineGun, kBursts));
    shooting[2] = StartRoutine(Shooting(ptrk, 1));
}

void GunHandler::OnDisable() {
    StopShooting();
}

void GunHandler::StopShooting() {
    for (platform::RoutineHandle& h : shooting) {
        StopRoutine(h);
        h = {};
    }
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
    return tankGun->WeaponData().attackRadius;
}

bool GunHandler::CheckDistance() {
    return Distance() <= Range();
}

void GunHandler::FireAll(TankGun& gun) {
    int muzzles = static_cast<int>(gun.ShootPoints().size());
    for (int i = 0; i < muzzles; ++i)
        if (CanFire()) gun.InstantiateProjectile(i);
}

platform::Routine GunHandler::Shooting(TankGun* gun, int bursts) {
    // Waits are in play time and each volley waits out a pause first: the cycle stands where
    // the pause found it and goes on from there.
    while (true) {
        co_await WhilePaused();
        // The main gun's object is the turret's own part: it fires whether or not it is shown.
        bool present = gun == tankGun || IsSelfActive(gun);
        if (!present || !CanFire() || !CheckDistance()) {
            co_await PlaySeconds(kBurstGap);
            continue;
        }
        // Bursts go on when the list empties: they fire nothing, but their waits pass.
        for (int burst = 0; burst < bursts; ++burst) {
            co_await WhilePaused();
            FireAll(*gun);
            if (bursts > 1) co_await PlaySeconds(kBurstGap);
        }
        co_await PlaySeconds(gun->WeaponData().attackCooldown);
    }
}

}  // namespace game
