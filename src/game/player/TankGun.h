#pragma once

#include <vector>

#include "game/combat/Projectile.h"
#include "game/player/TankWeaponData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class PlayerController;
class Projectile;
class TowerRotater;

// One of the turret's guns: fires pooled projectiles from its muzzles at the turret's nearest
// enemy, hurting enemies only, with its damage scaled by the tank's damage stat. The handler on
// the turret decides when.
class TankGun : public platform::Behaviour {
public:
    const TankWeaponData* weaponData = nullptr;
    std::vector<platform::Transform*> shootPoint;  // the muzzles

    // Once, at start. No listener in the game.
    platform::Event<TankGun*> OnGunActivated;
    platform::Event<> OnShot;  // a projectile left one of the muzzles

    const TankWeaponData& WeaponData() const;
    const std::vector<platform::Transform*>& ShootPoints() const { return shootPoint; }

    // Fires one projectile from muzzle `index` at the turret's nearest enemy's aim point.
    virtual void InstantiateProjectile(int index);

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("weaponData", &TankGun::weaponData).Required();
        f.Field("shootPoint", &TankGun::shootPoint);
    }

protected:
    // A shot of kind P from the gun's pool at muzzle `index`; nullptr when there is no such
    // muzzle or nothing to take.
    template <class P>
    P* TakeAtMuzzle(int index) {
        if (index < 0 || index >= static_cast<int>(shootPoint.size()) || !shootPoint[index])
            return nullptr;
        return Projectile::TakeShot<P>(WeaponData().projectilePoolName, *shootPoint[index],
                                       *gameObject());
    }
    // Sets the shot off at the nearest enemy's aim point; nothing for a null shot.
    void Launch(Projectile* projectile);

    TowerRotater* towerRotater = nullptr;

private:
    // The damage of the next shot: the gun's own, scaled by the tank's damage stat. The part of
    // a point that a shot cannot carry is kept for the next, so every percent counts.
    int ShotDamage();

    PlayerController* player = nullptr;
    double damageCarry = 0;
};

// The machine gun: fires in bursts (the handler's doing); otherwise a plain gun.
class TankMachineGun : public TankGun {};

// The third gun.
class PTRK : public TankGun {};

}  // namespace game
