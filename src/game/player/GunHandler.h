#pragma once

#include <limits>

#include "platform/core/Behaviour.h"

namespace game {

class BallisticTankGun;
class PlayerController;
class PTRK;
class TankGun;
class TankMachineGun;
class TowerRotater;

// Fires the turret's guns in a fixed cycle — main gun, machine gun, third gun — while the
// nearest enemy is within the main gun's radius. An empty list, a destroyed tank or an enemy
// out of range hold it back; a pause stops the cycle where it stands (its cooldowns count play
// time only), and it goes on from there when the pause ends.
class GunHandler : public platform::Behaviour {
public:
    // The range of all three guns: the main gun's attack radius, in units.
    float Range() const;

    static constexpr float kBurstGap = 0.15f;  // seconds between bursts and between idle checks
    static constexpr int kBursts = 3;          // machine-gun bursts per cycle

    BallisticTankGun* tankGun = nullptr;
    TankMachineGun* machineGun = nullptr;
    PTRK* ptrk = nullptr;

    float DistanceToTarget() const { return distanceToTarget; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tankGun", &GunHandler::tankGun);
        f.Field("machineGun", &GunHandler::machineGun);
        f.Field("ptrk", &GunHandler::ptrk);
    }

private:
    platform::Routine Shooting();
    // Fires every muzzle of `gun` in order; with `checkEach`, each muzzle is skipped while no
    // enemy is listed or the tank is destroyed.
    void FireAll(TankGun& gun, bool checkEach);
    bool CanFire() const;
    float Distance();
    bool CheckDistance();
    static bool IsSelfActive(const TankGun* gun);

    PlayerController* playerController = nullptr;
    TowerRotater* towerRotater = nullptr;
    float distanceToTarget = std::numeric_limits<float>::infinity();
    platform::RoutineHandle shooting;
};

}  // namespace game
