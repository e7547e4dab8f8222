/*
 * Enters the types that aiming and shooting need, for the tank and for the bots, in the registry
 * passed in. Each call ties a class to the string of the same name, with data types going through
 * RegisterAsset and behaviours through RegisterComponent. Nothing is kept between calls.
 */
#include "game/player/RegisterWeaponTypes.h"

#include "game/player/AutomatProjectile.h"
#include "game/player/BallisticProjectile.h"
#include "game/player/BallisticTankGun.h"
#include "game/player/GunHandler.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileData.h"
#include "game/player/TankGun.h"
#include "game/player/TankWeaponData.h"
#include "game/player/TargetTracker.h"
#include "game/player/TowerRotater.h"
#include "game/units/BaseWeapon.h"
#include "game/units/BatteringRam.h"
#include "game/units/RocketLauncher.h"
#include "game/units/ShootPoint.h"
#include "game/units/WeaponManager.h"

namespace game {

void RegisterWeaponTypes(platform::TypeRegistry& r) {
    r.RegisterAsset<ProjectileData>("ProjectileData");
    r.RegisterComponent<Projectile>("Projectile");
    r.RegisterComponent<BallisticProjectile>("BallisticProjectile");
    r.RegisterComponent<AutomatProjectile>("AutomatProjectile");
    // The eight entries from here to PTRK are also made by RegisterPlayerTypes under identical
    // names; a type renamed or removed here needs the same change there.
    r.RegisterComponent<TowerRotater>("TowerRotater");
    r.RegisterComponent<TargetTracker>("TargetTracker");
    r.RegisterAsset<TankWeaponData>("TankWeaponData");
    r.RegisterComponent<GunHandler>("GunHandler");
    r.RegisterComponent<TankGun>("TankGun");
    r.RegisterComponent<BallisticTankGun>("BallisticTankGun");
    r.RegisterComponent<TankMachineGun>("TankMachineGun");
    r.RegisterComponent<PTRK>("PTRK");
    // From here on come the types declared under game/units, which RegisterPlayerTypes does not
    // enter.
    r.RegisterComponent<ShootPoint>("ShootPoint");
    r.RegisterComponent<BaseWeapon>("BaseWeapon");
    r.RegisterComponent<RocketLauncher>("RocketLauncher");
    r.RegisterComponent<WeaponManager>("WeaponManager");
    r.RegisterComponent<BatteringRam>("BatteringRam");
}

}  // namespace game
