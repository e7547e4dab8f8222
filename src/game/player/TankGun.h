#pragma once

#include <vector>

#include "game/player/TankWeaponData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class Projectile;
class TowerRotater;

// One of the turret's guns: fires pooled projectiles from its muzzles at the turret's nearest
// enemy, hurting enemies only. The handler on the turret decides when.
class TankGun : public platform::Behaviour {
public:
    const TankWeaponData* weaponData = nullptr;
    std::vector<platform::Transform*> shootPoint;  // the muzzles

    platform::Event<TankGun*> OnGunActivated;  // once, at start

    const TankWeaponData& WeaponData() const;
    const std::vector<platform::Transform*>& ShootPoints() const { return shootPoint; }

    // Fires one projectile from muzzle `index` at the turret's nearest enemy's aim point.
    virtual void InstantiateProjectile(int index);

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("weaponData", &TankGun::weaponData);
        f.Field("shootPoint", &TankGun::shootPoint);
    }

protected:
    // An object from the gun's pool at muzzle `index`'s pose; nullptr when there is none.
    platform::GameObject* TakeAtMuzzle(int index);
    // Sets the shot off; an object without the gun's kind of projectile goes back unused.
    void Launch(platform::GameObject* taken, Projectile* projectile);

    TowerRotater* towerRotater = nullptr;
};

// The machine gun: fires in bursts (the handler's doing); otherwise a plain gun.
class TankMachineGun : public TankGun {};

// The third gun.
class PTRK : public TankGun {};

}  // namespace game
