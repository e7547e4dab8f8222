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

// Fires the turret's guns while the nearest enemy is within the main gun's radius, each gun on
// a cycle of its own: the main gun every cooldown, the machine gun in three bursts then its
// cooldown, the third gun every cooldown. A gun that a damage level adds therefore adds its fire
// and never holds back another. A gun whose object is inactive waits. An empty list, a destroyed
// tank or an enemy out of range hold it back; a pause stops every cycle where it stands (the
// cooldowns count play time only), and they go on from there when the pause ends.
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
        f.Field("tankGun", &GunHandler::tankGun).Required();
        f.Field("machineGun", &GunHandler::machineGun).Required();
        f.Field("ptrk", &GunHandler::ptrk).Required();
    }

private:
    // One gun's cycle: `bursts` volleys `kBurstGap` apart, then the gun's cooldown; while the
    // gun may not fire, a check every `kBurstGap`.
    platform::Routine Shooting(TankGun* gun, int bursts);
    void ReserveRoutines() override;
    // Fires every muzzle of `gun` in order, each skipped while no enemy is listed or the tank
    // is destroyed.
    void FireAll(TankGun& gun);
    bool CanFire() const;
    float Distance();
    bool CheckDistance();
    static bool IsSelfActive(const TankGun* gun);
    void StopShooting();

    PlayerController* playerController = nullptr;
    TowerRotater* towerRotater = nullptr;
    float distanceToTarget = std::numeric_limits<float>::infinity();
    platform::RoutineHandle shooting[3];
};

}  // namespace game
